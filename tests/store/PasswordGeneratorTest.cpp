// The password generator: the class rule over given draws, and the system's random source.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <memory>
#include <vector>

#include "store/PasswordGenerator.h"
#include "store/SystemRandom.h"

namespace {

// Draws that come from a list, then run out.
std::function<bool(double&)> Script(std::vector<double> values) {
    // The position sits behind a shared pointer because the lambda's captures can't change inside
    // its call, and copies of the function then share one position.
    auto next = std::make_shared<std::size_t>(0);
    return [values, next](double& value) {
        if (*next >= values.size()) {
            // Running out is reported as a failed draw, which the generator must handle.
            return false;
        }
        value = values[(*next)++];
        return true;
    };
}

}  // namespace

TEST(PasswordGenerator, TheClassRule) {
    // With every class on, the bands for the first draw are 26/62 and 52/62, that is 13/31 and
    // 26/31. The second draw scales into the class: 0.5 of 26 letters gives index 13, which is
    // 'n'.
    const double third1 = 13.0 / 31.0, third2 = 26.0 / 31.0;
    const double below1 = std::nextafter(third1, 0.0), above1 = std::nextafter(third1, 1.0);
    static const struct {
        const char* what;
        bool letters, capitals, digits;
        double x, v;
        char expected;
    } cases[] = {
        {"all, x = 0", true, true, true, 0.0, 0.0, 'a'},
        {"all, x = 13/31 is still letters", true, true, true, third1, 0.0, 'a'},
        {"all, just below 13/31", true, true, true, below1, 0.5, 'n'},
        {"all, just above 13/31", true, true, true, above1, 0.5, 'N'},
        {"all, x = 26/31 is digits", true, true, true, third2, 0.0, '0'},
        {"all, largest v", true, true, true, 0.99, 0.9999999999999999, '9'},
        {"all, largest letter", true, true, true, 0.1, 0.9999999999999999, 'z'},
        {"no letters, first third", false, true, true, 0.1, 0.0, 'A'},
        {"no capitals, second third", true, false, true, 0.5, 0.35, '3'},
        {"no digits, last third", true, true, false, 0.9, 0.0, 'a'},
        {"only digits, second third", false, false, true, 0.5, 0.25, '2'},
        {"only capitals, last third", false, true, false, 0.95, 0.999, 'Z'},
        {"letters and digits, second third", true, false, true, 0.6, 0.1, '1'},
        {"capitals and letters, second third", true, true, false, 0.6, 0.1, 'C'},
    };
    for (const auto& c : cases) {
        std::string password =
            GeneratePasswordWith(1, c.letters, c.capitals, c.digits, Script({c.x, c.v}));
        EXPECT_EQ(password, std::string(1, c.expected)) << c.what;
    }
}

// With every class on, a fine grid of first draws gives the classes in proportion to their
// sizes: 26, 26 and 10 of 62.
TEST(PasswordGenerator, ProportionsOfTheClasses) {
    // There are 3100 first draws at the midpoints of equal steps, so none falls on a boundary.
    // 3100 times 13/31 gives 1300 each for small letters and capitals, and 3100 times 5/31 gives
    // 500 digits.
    const int steps = 31 * 100;
    std::vector<double> draws;
    for (int i = 0; i < steps; ++i) {
        draws.push_back((i + 0.5) / steps);
        // The second draw is fixed because it only picks the character within a class.
        draws.push_back(0.5);
    }
    std::string password = GeneratePasswordWith(steps, true, true, true, Script(draws));
    ASSERT_EQ(password.size(), static_cast<std::size_t>(steps));
    int small = 0, capital = 0, digit = 0;
    for (char c : password) {
        small += std::islower(static_cast<unsigned char>(c)) != 0;
        capital += std::isupper(static_cast<unsigned char>(c)) != 0;
        digit += std::isdigit(static_cast<unsigned char>(c)) != 0;
    }
    EXPECT_EQ(small, 1300);
    EXPECT_EQ(capital, 1300);
    EXPECT_EQ(digit, 500);
}

TEST(PasswordGenerator, LengthsAndClassesFromTheSystemSource) {
    static const struct {
        bool letters, capitals, digits;
        int (*check)(int);
    } cases[] = {
        {false, false, true, ::isdigit},
        {false, true, false, ::isupper},
        {true, false, false, ::islower},
        {true, true, true, ::isalnum},
    };
    for (const auto& c : cases) {
        // These calls use the system source, so each character is checked only against the one
        // class that is on.
        std::string password = GeneratePassword(32, c.letters, c.capitals, c.digits);
        ASSERT_EQ(password.size(), 32u);
        for (char ch : password) {
            EXPECT_TRUE(c.check(static_cast<unsigned char>(ch))) << password;
        }
    }
    // A length of zero or below, or no class switched on, gives an empty string.
    EXPECT_EQ(GeneratePassword(0, true, true, true), "");
    EXPECT_EQ(GeneratePassword(-3, true, true, true), "");
    EXPECT_EQ(GeneratePassword(12, false, false, false), "");
    // Draws that run out give no password rather than a short one.
    EXPECT_EQ(GeneratePasswordWith(3, true, true, true, Script({0.1, 0.1, 0.2})), "");
}

// Regression: passwords were made from a generator reseeded with the millisecond tick count,
// so two made in the same millisecond were equal.
TEST(PasswordGenerator, PasswordsMadeTogetherDiffer) {
    std::vector<std::string> passwords;
    // Twenty 12-character passwords made at once must differ from each other in every pair.
    for (int i = 0; i < 20; ++i) {
        passwords.push_back(GeneratePassword(12, true, true, true));
    }
    for (std::size_t i = 0; i < passwords.size(); ++i) {
        for (std::size_t j = i + 1; j < passwords.size(); ++j) {
            EXPECT_NE(passwords[i], passwords[j]);
        }
    }
    double value = -1;
    // A single draw from the system source must succeed and lie in the range from 0 up to, but not
    // including, 1.
    ASSERT_TRUE(SystemRandomUniform(value));
    EXPECT_GE(value, 0.0);
    EXPECT_LT(value, 1.0);
}
