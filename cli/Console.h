// What the command-line tool needs from the platform: binary standard streams, a line read
// from a file descriptor, and a secret typed on the terminal without echo. One implementation
// per platform (Console_posix.cpp, Console_win.cpp) over which Console.cpp reads lines.
#pragma once

#include <string>

// Standard input and output carry bytes as they are (no line-end translation on Windows).
void SetBinaryStandardStreams();

enum class ReadOutcome { Ok, Unavailable, Failed };

// Reads from the descriptor one byte at a time up to and including the first line feed (or the
// end), so that whatever follows stays unread for the caller; the line is returned without
// its LF or CR LF. Failed with the reason in error.
ReadOutcome ReadLineFromDescriptor(int fd, std::string& line, std::string& error);

// Shows prompt on the terminal (the console on Windows) and reads one line with echo off.
// Unavailable when the process has no terminal; Failed with the reason in error.
ReadOutcome ReadSecretFromTerminal(const std::string& prompt, std::string& secret,
                                   std::string& error);

// For the platform files: reads one byte; 1, 0 at the end, or -1 with errno set.
int ReadByteFromDescriptor(int fd, char& c);
