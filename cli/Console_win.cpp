// The command-line tool's platform layer on Windows: binary standard streams and the console
// (CONIN$ / CONOUT$) for typed passwords.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <string>

#include "cipher/Wipe.h"
#include "cli/Console.h"

namespace {

// The console input whose echo is off, so that Ctrl+C or closing the window turns it back on
// (the console outlives this process).
HANDLE volatile echoOffInput = INVALID_HANDLE_VALUE;
DWORD savedMode = 0;

BOOL WINAPI RestoreEchoOnInterrupt(DWORD) {
    HANDLE input = echoOffInput;
    if (input != INVALID_HANDLE_VALUE) {
        SetConsoleMode(input, savedMode);
    }
    return FALSE;  // the default handler ends the process
}

void WriteConsoleText(HANDLE output, const std::string& text) {
    DWORD written = 0;
    if (output != INVALID_HANDLE_VALUE) {
        WriteConsoleA(output, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    }
}

}  // namespace

void SetBinaryStandardStreams() {
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
}

int ReadByteFromDescriptor(int fd, char& c) {
    return _read(fd, &c, 1);
}

ReadOutcome ReadSecretFromTerminal(const std::string& prompt, std::string& secret,
                                   std::string& error) {
    secret.clear();
    HANDLE input =
        CreateFileA("CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (input == INVALID_HANDLE_VALUE) {
        return ReadOutcome::Unavailable;
    }
    DWORD mode = 0;
    if (!GetConsoleMode(input, &mode)) {
        CloseHandle(input);
        return ReadOutcome::Unavailable;
    }
    HANDLE output =
        CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);

    savedMode = mode;
    echoOffInput = input;
    SetConsoleCtrlHandler(RestoreEchoOnInterrupt, TRUE);
    DWORD echoOff = (mode & ~static_cast<DWORD>(ENABLE_ECHO_INPUT)) | ENABLE_LINE_INPUT |
                    ENABLE_PROCESSED_INPUT;
    ReadOutcome outcome = ReadOutcome::Ok;
    std::wstring typed;
    // Echo goes off before the prompt shows, so that nothing typed after it is ever echoed.
    if (!SetConsoleMode(input, echoOff)) {
        error = "the console's echo could not be turned off";
        outcome = ReadOutcome::Failed;
    } else {
        WriteConsoleText(output, prompt);
        // Read wide characters and convert them to the ANSI code page, so that a password typed
        // here gives the same bytes as in the program's window (the console's own input code
        // page is usually the OEM one).
        wchar_t buffer[256];
        for (;;) {
            DWORD count = 0;
            if (!ReadConsoleW(input, buffer, 256, &count, nullptr)) {
                error = "the console could not be read";
                outcome = ReadOutcome::Failed;
                break;
            }
            typed.append(buffer, count);
            SecureWipe(buffer, sizeof buffer);
            if (count == 0 || typed.find(L'\n') != std::wstring::npos) {
                break;
            }
        }
        SetConsoleMode(input, mode);
        WriteConsoleText(output, "\r\n");
    }
    echoOffInput = INVALID_HANDLE_VALUE;
    SetConsoleCtrlHandler(RestoreEchoOnInterrupt, FALSE);

    std::size_t end = typed.find_first_of(L"\r\n");
    if (end != std::wstring::npos) {
        typed.resize(end);
    }
    if (outcome == ReadOutcome::Ok && !typed.empty()) {
        // A UTF-8 code page takes neither the flag nor the lossy report.
        bool utf8 = GetACP() == CP_UTF8;
        DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
        BOOL lossy = FALSE;
        BOOL* lossyReport = utf8 ? nullptr : &lossy;
        int size = WideCharToMultiByte(CP_ACP, flags, typed.data(), static_cast<int>(typed.size()),
                                       nullptr, 0, nullptr, lossyReport);
        secret.assign(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
        if (size > 0) {
            WideCharToMultiByte(CP_ACP, flags, typed.data(), static_cast<int>(typed.size()),
                                &secret[0], size, nullptr, lossyReport);
        }
        if (size <= 0 || lossy) {
            SecureWipe(secret);
            error = "the password has characters that the system's code page cannot hold";
            outcome = ReadOutcome::Failed;
        }
    }
    SecureWipe(&typed[0], typed.size() * sizeof(wchar_t));
    if (output != INVALID_HANDLE_VALUE) {
        CloseHandle(output);
    }
    CloseHandle(input);
    return outcome;
}
