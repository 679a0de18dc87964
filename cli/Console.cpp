// The line reading of the command-line tool's platform layer, the same on every platform.
#include "cli/Console.h"

#include <cerrno>
#include <cstring>

#include "cipher/Wipe.h"

// Reads one byte at a time so nothing past the line feed is consumed from the descriptor.
ReadOutcome ReadLineFromDescriptor(int fd, std::string& line, std::string& error) {
    line.clear();
    bool lineEnded = false;
    for (;;) {
        char c;
        int n = ReadByteFromDescriptor(fd, c);
        if (n < 0) {
            error = std::strerror(errno);
            // A read error wipes the partial line, which may hold part of a password.
            SecureWipe(line);
            return ReadOutcome::Failed;
        }
        // End of input returns what was read as Ok, so an empty input gives an empty line.
        if (n == 0) {
            break;
        }
        if (c == '\n') {
            lineEnded = true;
            break;
        }
        line += c;
    }
    // The CR is dropped only before an LF, so input ending in "pw\r" keeps it.
    if (lineEnded && !line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return ReadOutcome::Ok;
}
