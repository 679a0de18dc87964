// Rijndael-256 rounds with AES-NI: not yet implemented; the tables serve meanwhile.
#include "cipher/RijndaelKernels.h"

namespace rijndael {

bool CpuHasAesNi() {
    return false;
}

void EncryptAesNi(const RoundKeys& keys, std::uint8_t* data, std::size_t count, int passes) {
    EncryptTables(keys, data, count, passes);
}

void DecryptAesNi(const RoundKeys& keys, std::uint8_t* data, std::size_t count, int passes) {
    DecryptTables(keys, data, count, passes);
}

bool CpuHasVaes() {
    return false;
}

void EncryptVaes(const RoundKeys& keys, std::uint8_t* data, std::size_t count, int passes) {
    EncryptTables(keys, data, count, passes);
}

void DecryptVaes(const RoundKeys& keys, std::uint8_t* data, std::size_t count, int passes) {
    DecryptTables(keys, data, count, passes);
}

}  // namespace rijndael
