// The password generator's character rule over a source of uniform draws.
#include "store/PasswordGenerator.h"

#include <cstdint>

#include "cipher/Report.h"
#include "cipher/Wipe.h"
#include "store/SystemRandom.h"

namespace {

// The values 0, 1 and 2 index the on array as well as naming the classes.
enum CharClass { kLetters, kCapitals, kDigits };

// trunc(size * v), kept below size even if rounding ever reached it.
int Pick(int size, double v) {
    // The product is truncated toward zero. For example, Pick(10, 0.999) gives 9 and Pick(26, 0.0)
    // gives 0.
    int index = static_cast<int>(size * v);
    return index < size ? index : size - 1;
}

}  // namespace

bool SystemRandomUniform(double& value) {
    std::uint64_t bits = 0;
    if (!SystemRandomBytes(&bits, sizeof bits)) {
        return false;
    }
    // The top 53 bits of the 64-bit draw, scaled by 2^-53, give a multiple of 2^-53 in [0, 1). A
    // double holds this value exactly.
    value = static_cast<double>(bits >> 11) * (1.0 / 9007199254740992.0);  // 2^-53
    // The raw bits are wiped so they leave no copy on the stack.
    SecureWipe(&bits, sizeof bits);
    return true;
}

std::string GeneratePasswordWith(int length, bool letters, bool capitals, bool digits,
                                 const std::function<bool(double&)>& draw) {
    std::string password;
    // This return happens before any draw is taken.
    if (length <= 0 || !(letters || capitals || digits)) {
        return password;
    }
    const bool on[3] = {letters, capitals, digits};
    // The order in which the classes are tried for each third of the first draw.
    static const CharClass orders[3][3] = {{kLetters, kCapitals, kDigits},
                                           {kCapitals, kDigits, kLetters},
                                           {kDigits, kLetters, kCapitals}};
    password.reserve(static_cast<std::size_t>(length));
    for (int i = 0; i < length; ++i) {
        double x = 0, v = 0;
        // Generation stops at the first draw that fails, and the characters built so far are
        // wiped.
        if (!draw(x) || !draw(v)) {
            SecureWipe(password);
            return password;
        }
        // 13/31 is 26/62 and 26/31 is 52/62. With all classes on, letters, capitals and digits get
        // shares of 26, 26 and 10 out of 62. A class that is off hands its share to the next class
        // in that row: with letters off, row 0 gives capitals.
        int row = x <= 13.0 / 31.0 ? 0 : x < 26.0 / 31.0 ? 1 : 2;
        CharClass chosen = orders[row][0];
        for (CharClass c : orders[row]) {
            if (on[c]) {
                chosen = c;
                break;
            }
        }
        switch (chosen) {
            case kLetters:
                password += static_cast<char>('a' + Pick(26, v));
                break;
            case kCapitals:
                password += static_cast<char>('A' + Pick(26, v));
                break;
            case kDigits:
                password += static_cast<char>('0' + Pick(10, v));
                break;
        }
    }
    return password;
}

std::string GeneratePassword(int length, bool letters, bool capitals, bool digits) {
    bool failed = false;
    std::string password =
        GeneratePasswordWith(length, letters, capitals, digits, [&failed](double& value) {
            // Because generation stops at the first false, failed ends true exactly when the last
            // draw taken failed.
            failed = !SystemRandomUniform(value);
            return !failed;
        });
    if (failed) {
        ReportMessage("Error", "", "The system's random source failed.", IDI_NOTICE);
    }
    return password;
}
