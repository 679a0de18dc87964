// The command-line tool's platform layer on POSIX systems: /dev/tty with termios.
#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "cli/Console.h"

namespace {

// The terminal whose echo is off, so that a signal can turn it back on before the process
// ends (otherwise the user's shell is left without echo).
volatile sig_atomic_t echoOffFd = -1;
struct termios savedTerminal;

void RestoreEchoAndReraise(int signalNumber) {
    if (echoOffFd >= 0) {
        tcsetattr(echoOffFd, TCSAFLUSH, &savedTerminal);
        // The user's line end was not echoed either.
        (void)!write(echoOffFd, "\n", 1);
    }
    signal(signalNumber, SIG_DFL);
    raise(signalNumber);
}

const int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

bool WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

void SetBinaryStandardStreams() {}

int ReadByteFromDescriptor(int fd, char& c) {
    for (;;) {
        ssize_t n = read(fd, &c, 1);
        if (n >= 0 || errno != EINTR) {
            return static_cast<int>(n);
        }
    }
}

ReadOutcome ReadSecretFromTerminal(const std::string& prompt, std::string& secret,
                                   std::string& error) {
    secret.clear();
    int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return ReadOutcome::Unavailable;
    }
    struct termios echoOff;
    if (tcgetattr(fd, &savedTerminal) != 0) {
        close(fd);
        return ReadOutcome::Unavailable;
    }
    echoOff = savedTerminal;
    echoOff.c_lflag &= static_cast<tcflag_t>(~(ECHO | ECHOE | ECHOK | ECHONL));
    echoOff.c_lflag |= ICANON;

    struct sigaction restore, previous[sizeof kSignals / sizeof kSignals[0]];
    std::memset(&restore, 0, sizeof restore);
    restore.sa_handler = RestoreEchoAndReraise;
    sigemptyset(&restore.sa_mask);
    for (std::size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i) {
        sigaction(kSignals[i], &restore, &previous[i]);
    }
    echoOffFd = fd;

    ReadOutcome outcome = ReadOutcome::Ok;
    // Echo goes off before the prompt shows, so that nothing typed after it is ever echoed.
    if (tcsetattr(fd, TCSAFLUSH, &echoOff) != 0 || !WriteAll(fd, prompt)) {
        error = std::strerror(errno);
        outcome = ReadOutcome::Failed;
        tcsetattr(fd, TCSAFLUSH, &savedTerminal);
    } else {
        outcome = ReadLineFromDescriptor(fd, secret, error);
        tcsetattr(fd, TCSAFLUSH, &savedTerminal);
        WriteAll(fd, "\n");
    }

    echoOffFd = -1;
    for (std::size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i) {
        sigaction(kSignals[i], &previous[i], nullptr);
    }
    close(fd);
    return outcome;
}
