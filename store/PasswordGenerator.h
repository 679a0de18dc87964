// Random passwords of small letters, capital letters and digits.
#pragma once

#include <functional>
#include <string>

// A password of length characters from the classes that are on; "" when length is 0 or less,
// when no class is on, or when the system's random source failed (reported). Each character
// takes two uniform draws from the system's cryptographic random source: the first picks the
// class, in proportion to the class sizes when all are on (26, 26 and 10 of 62), the second
// the character within it.
std::string GeneratePassword(int length, bool letters, bool capitals, bool digits);

// The same rule with the draws taken from draw, which gives a value in [0, 1) or false when
// it has none.
std::string GeneratePasswordWith(int length, bool letters, bool capitals, bool digits,
                                 const std::function<bool(double&)>& draw);

// A uniform value in [0, 1) from 53 bits of the system's random source; false when the source
// failed.
bool SystemRandomUniform(double& value);
