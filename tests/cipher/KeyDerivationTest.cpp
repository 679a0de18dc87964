// URAND, salts, the shuffle and the fixed-range rand against the known values.
#include <gtest/gtest.h>

#include <set>

#include "cipher/KeyDerivation.h"
#include "cipher/Sha256.h"

TEST(Urand, KnownSequenceAfterSeedOne) {
    UrandResetForTesting();
    UrandSeed(1);
    const std::int32_t values[] = {1297131554, 17103983, 1426780792};
    const std::int32_t draws[] = {19792, 260, 21770};
    for (int i = 0; i < 3; ++i) {
        double x = UrandNext();
        EXPECT_EQ(UrandCurrentForTesting(), values[i]) << i;
        EXPECT_EQ(static_cast<std::int32_t>(x * 32767.0), draws[i]) << i;
    }
}

TEST(Urand, NonPositiveSeedsActLikeOne) {
    UrandResetForTesting();
    UrandSeed(1);
    double expected[5];
    for (double& e : expected) {
        e = UrandNext();
    }
    for (std::int32_t seed : {0, -5, -2147483647 - 1}) {
        UrandSeed(seed);
        for (double e : expected) {
            EXPECT_EQ(UrandNext(), e) << seed;
        }
    }
}

TEST(Urand, UnseededFirstDrawSeedsWithTheDefaultSeed) {
    std::int32_t seed = UrandDefaultSeed();
    EXPECT_GT(seed, 0);
    EXPECT_EQ(UrandDefaultSeed(), seed);  // one value for the whole run
    UrandResetForTesting();
    UrandSeed(seed);
    double expected[5];
    for (double& e : expected) {
        e = UrandNext();
    }
    // Never seeded: the first draw seeds itself and continues as after that seeding.
    UrandResetForTesting();
    for (double e : expected) {
        EXPECT_EQ(UrandNext(), e);
    }
}

TEST(Urand, DrawsStayInRange) {
    UrandSeed(12345);
    for (int i = 0; i < 100000; ++i) {
        double x = UrandNext();
        ASSERT_GE(x, 0.0);
        ASSERT_LT(x, 1.0);
    }
}

TEST(MakeRandomSalt, PatternAndKnownValue) {
    UrandSeed(1);
    EXPECT_EQ(MakeRandomSalt(), "2Ai6Qp");
    // Exactly six draws: the seventh draw is the same as after six plain draws.
    UrandSeed(1);
    for (int i = 0; i < 6; ++i) {
        UrandNext();
    }
    double seventh = UrandNext();
    UrandSeed(1);
    MakeRandomSalt();
    EXPECT_EQ(UrandNext(), seventh);
    for (int i = 0; i < 200; ++i) {
        std::string salt = MakeRandomSalt();
        ASSERT_EQ(salt.size(), 6u);
        for (int k : {0, 3}) {
            EXPECT_TRUE(salt[k] >= '0' && salt[k] <= '9') << salt;
            EXPECT_TRUE(salt[k + 1] >= 'A' && salt[k + 1] <= 'Z') << salt;
            EXPECT_TRUE(salt[k + 2] >= 'a' && salt[k + 2] <= 'z') << salt;
        }
    }
}

TEST(Shuffle, KnownValuesAndShapes) {
    EXPECT_EQ(Shuffle("ABCD", "efgh", 1), "ABCfeDgh");
    EXPECT_EQ(Shuffle("", "", 7), "");
    // Different lengths: the first text is interleaved with itself.
    EXPECT_EQ(Shuffle("ABCD", "xyz", 1), Shuffle("ABCD", "ABCD", 1));
    std::string result = Shuffle("ABCD", "xyz", 1);
    std::multiset<char> chars(result.begin(), result.end());
    EXPECT_EQ(chars, (std::multiset<char>{'A', 'A', 'B', 'B', 'C', 'C', 'D', 'D'}));
    // Reseeding makes the shuffle independent of earlier draws.
    UrandSeed(999);
    UrandNext();
    EXPECT_EQ(Shuffle("ABCD", "efgh", 1), "ABCfeDgh");
}

TEST(DeriveHex, IsTheDigestOfTheShuffle) {
    std::string h = SHA256Hex("password");
    std::string salt = SHA256Hex("1Aa2Bb");
    EXPECT_EQ(DeriveHex(h, salt, 4242), SHA256Hex(Shuffle(h, salt, 4242)));
    EXPECT_NE(DeriveHex(h, salt, 4242), DeriveHex(h, salt, 4243));
    EXPECT_EQ(Shuffle(h, salt, 4242).size(), 128u);
}

TEST(StdRand, FixedRangeOnEveryPlatform) {
    StdRandSeed(1);
    // The sequence of the classic linear congruential rand with seed 1.
    EXPECT_EQ(StdRandNext(), 41);
    EXPECT_EQ(StdRandNext(), 18467);
    EXPECT_EQ(StdRandNext(), 6334);
    StdRandSeed(0xDEADBEEF);
    for (int i = 0; i < 100000; ++i) {
        std::int32_t v = StdRandNext();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 32767);
    }
}
