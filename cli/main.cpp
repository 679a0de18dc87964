// quillvault-cli: encrypts and decrypts texts from the command line over the program's core.
#include <random>
#include <string>
#include <vector>

#include "cipher/KeyDerivation.h"
#include "cli/Commands.h"
#include "cli/Console.h"

namespace {

std::int32_t FreshSeed() {
    try {
        return static_cast<std::int32_t>(std::random_device()() & 0x7FFFFFFF);
    } catch (...) {
        return static_cast<std::int32_t>(TickCount() & 0x7FFFFFFF);
    }
}

}  // namespace

int main(int argc, char** argv) {
    SetBinaryStandardStreams();
    CCliReporter reporter;
    SetReporter(&reporter);
    // Every run is a fresh program: without this, the random salts of each run would start
    // from the generator's fixed default seed and come out the same every time.
    UrandSeed(FreshSeed());

    CCliContext context;
    int status = RunCommandLine(CommandTable(), AddGlobalOptions,
                                std::vector<std::string>(argv + 1, argv + argc), context);
    SetReporter(nullptr);
    return status;
}
