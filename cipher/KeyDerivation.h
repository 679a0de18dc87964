// The program-wide URAND generator, random salts, and the shuffle that turns a password digest
// and a salt into a key, IV or check value.
#pragma once

#include <cstdint>
#include <string>

// URAND (Forsythe, Malcolm and Moler) with 32-bit integer arithmetic; one state per program.
void UrandSeed(std::int32_t seed);
double UrandNext();

// The one way a random integer below n is drawn: trunc(UrandNext() * 32767.0) mod n.
std::int32_t UrandBelow(std::int32_t n);

// Six characters: digit, capital, small letter, digit, capital, small letter.
std::string MakeRandomSalt();

// Interleaves first with second (or with itself when the lengths differ) and permutes the
// result with the generator seeded by seed.
std::string Shuffle(const std::string& first, const std::string& second, std::int32_t seed);

// SHA256Hex(Shuffle(first, second, seed)).
std::string DeriveHex(const std::string& first, const std::string& second, std::int32_t seed);

// The positive seed the generator takes when it is drawn from unseeded; drawn once per process.
std::int32_t UrandDefaultSeed();

// The generator state, for tests that need a fresh program.
void UrandResetForTesting();
std::int32_t UrandCurrentForTesting();

// The standard library's srand/rand as the program has always used them: values 0 ... 32767
// on every platform (the seeds of an encrypted text are written with at most five digits).
void StdRandSeed(std::uint32_t seed);
std::int32_t StdRandNext();

// Milliseconds from an arbitrary start, wrapping at 2^32 like the system tick count.
std::uint32_t TickCount();
