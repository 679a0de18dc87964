// The interface between the block layer and its three round implementations. Round keys come
// as 15 x 32 bytes with the IV already folded in: into round key 0 for encryption
// ((P ^ IV) ^ K0 = P ^ (K0 ^ IV)) and into the last inverse round key for decryption.
#pragma once

#include <cstddef>
#include <cstdint>

namespace rijndael {

using RoundKeys = std::uint8_t[15][32];

// The S-box, 256 bytes.
const std::uint8_t* Sbox();

void EncryptTables(const RoundKeys& keys, std::uint8_t* data, std::size_t count, int passes);
void DecryptTables(const RoundKeys& keys, std::uint8_t* data, std::size_t count, int passes);

bool CpuHasAesNi();
void EncryptAesNi(const RoundKeys& keys, std::uint8_t* data, std::size_t count, int passes);
void DecryptAesNi(const RoundKeys& keys, std::uint8_t* data, std::size_t count, int passes);

bool CpuHasVaes();
void EncryptVaes(const RoundKeys& keys, std::uint8_t* data, std::size_t count, int passes);
void DecryptVaes(const RoundKeys& keys, std::uint8_t* data, std::size_t count, int passes);

// Inverse MixColumns of one 32-byte round key (for the equivalent inverse cipher).
void InverseMixColumns(const std::uint8_t in[32], std::uint8_t out[32]);

}  // namespace rijndael
