// Every command of quillvault-cli. A command group lives in its own source file; adding one
// takes its handlers here, its rows in CommandTable.cpp and its file in cli/CMakeLists.txt.
#pragma once

#include <string>
#include <vector>

#include "cli/CommandLine.h"

// The commands in the order "quillvault-cli --help" lists them.
const std::vector<CCommand>& CommandTable();
// The global options, given before the command.
void AddGlobalOptions(CArgumentParser& parser);

// TextCommands.cpp
int RunEncryptText(const std::vector<std::string>& args, CCliContext& context);
int RunDecryptText(const std::vector<std::string>& args, CCliContext& context);

// StoreCommands.cpp
void AddGlobalStoreOptions(CArgumentParser& parser);
int RunSettingsShow(const std::vector<std::string>& args, CCliContext& context);
int RunPasswordsList(const std::vector<std::string>& args, CCliContext& context);
int RunPasswordsAdd(const std::vector<std::string>& args, CCliContext& context);
int RunPasswordsDelete(const std::vector<std::string>& args, CCliContext& context);
int RunPasswordsExport(const std::vector<std::string>& args, CCliContext& context);
int RunPasswordsImport(const std::vector<std::string>& args, CCliContext& context);
int RunGenerate(const std::vector<std::string>& args, CCliContext& context);
