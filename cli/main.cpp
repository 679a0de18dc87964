// quillvault-cli: encrypts and decrypts texts from the command line over the program's core.
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "cli/Console.h"

int main(int argc, char** argv) {
    SetBinaryStandardStreams();
    CCliReporter reporter;
    SetReporter(&reporter);
    CCliContext context;
    int status = RunCommandLine(CommandTable(), AddGlobalOptions,
                                std::vector<std::string>(argv + 1, argv + argc), context);
    SetReporter(nullptr);
    return status;
}
