// The options of encryption that encrypt-text and encrypt-file share: --passes N and --no-check.
#pragma once

#include <string>

#include "cli/ArgumentParser.h"

void AddEncryptionOptions(CArgumentParser& parser);

// N of --passes: one or two digits making 1 to 10.
bool ParsePasses(const std::string& text, int& passes);

// The passes the parsed arguments ask for, 1 without --passes. Returns the exit status: 0, or
// that of the usage error for a value out of range.
int PassesFromArguments(const CParsedArguments& parsed, const std::string& command, int& passes);
