// quillvault-cli: placeholder entry point until the commands land.
#include <cstdio>

int main() {
    std::puts("quillvault-cli");
    return 0;
}
