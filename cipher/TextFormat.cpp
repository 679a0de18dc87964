// Making and reading encrypted texts.
#include "cipher/TextFormat.h"

#include <climits>

#include "cipher/Base64.h"
#include "cipher/KeyDerivation.h"
#include "cipher/Sha256.h"
#include "cipher/Wipe.h"

const char kTextNotEncryptedMessage[] = "Text couldn't be decrypted as it wasn't encrypted.";
const char kFileNotEncryptedMessage[] = "File couldn't be decrypted as it wasn't encrypted.";
const char kWrongPasswordMessage[] = "Wrong password. Please try again.";

namespace {

// These are the six characters accepted by the C locale's isspace, tested directly so the result
// never depends on the current locale.
bool IsCSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Index of the first '*' at or after from, or -1 (from may be -1 + 1 = 0 after a miss).
long FindStar(const std::string& text, long from) {
    if (from < 0) {
        from = 0;
    }
    std::size_t pos = text.find('*', static_cast<std::size_t>(from));
    return pos == std::string::npos ? -1 : static_cast<long>(pos);
}

// Characters begin ... end-1 of text, clamped to the text.
std::string Slice(const std::string& text, long begin, long end) {
    // For example, Slice("abc", -2, 10) clamps to 0..3 and returns "abc", while Slice("abc", 2, 1)
    // returns an empty string.
    if (begin < 0) {
        begin = 0;
    }
    if (end > static_cast<long>(text.size())) {
        end = static_cast<long>(text.size());
    }
    if (end <= begin) {
        return std::string();
    }
    return text.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin));
}

// Header fields 1 to 8 with K and V derived and put into the cipher; returns K's digest
// through checkValue when asked.
std::string BuildHeaderFields(CAesCipher& cipher, const std::string& password, int passes,
                              std::string* checkValue) {
    StdRandSeed(TickCount());
    std::string r1 = MakeRandomSalt();
    std::string r2 = MakeRandomSalt();
    CWipeOnExit wipeR1(r1), wipeR2(r2);
    std::string h = SHA256Hex(password);
    // The header stores the 64-character digests of the random salts, which is why
    // ParseEncryptedHeader reads the salts as fixed slices at 0 and 64.
    std::string salt1 = SHA256Hex(r1);
    std::string salt2 = SHA256Hex(r2);
    CWipeOnExit wipeH(h);
    std::int32_t seed1 = StdRandNext();
    std::int32_t seed2 = StdRandNext();
    // K and V come from the same password digest with different salts and seeds. Copies go into
    // the cipher, and the locals are wiped on return.
    std::string k = DeriveHex(h, salt1, seed1);
    std::string v = DeriveHex(h, salt2, seed2);
    CWipeOnExit wipeK(k), wipeV(v);
    cipher.keyHex = k;
    cipher.ivHex = v;
    if (checkValue != nullptr) {
        *checkValue = SHA256Hex(k);
    }
    // For example, seeds 12 and -7 with 3 passes give salt1 + salt2 + "12*-7*3*". EncryptText then
    // appends the check value, the pad and the body.
    return salt1 + salt2 + std::to_string(seed1) + "*" + std::to_string(seed2) + "*" +
           std::to_string(passes) + "*";
}

// For example, 0 becomes 1 and 15 becomes 10. The result is the number of Base64 layers.
int ClampPasses(int passes) {
    return passes < 1 ? 1 : (passes > 10 ? 10 : passes);
}

}  // namespace

// Skips leading whitespace, reads an optional sign and then digits from text[begin, end), and
// stops at the first non-digit. It returns 0 when there are no digits.
std::int32_t ReadDecimal(const std::string& text, std::size_t begin, std::size_t end) {
    if (end > text.size()) {
        end = text.size();
    }
    std::size_t i = begin;
    while (i < end && IsCSpace(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < end && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    long long value = 0;
    for (; i < end && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Holding the magnitude at INT_MAX + 1 keeps long long from overflowing and lets
        // -2147483648 come out exact. For example, "99999999999" gives INT_MAX and "-99999999999"
        // gives INT_MIN.
        if (value > static_cast<long long>(INT_MAX) + 1) {
            value = static_cast<long long>(INT_MAX) + 1;
        }
    }
    if (negative) {
        value = -value;
    }
    if (value > INT_MAX) {
        value = INT_MAX;
    }
    return static_cast<std::int32_t>(value);
}

std::string EncryptText(CAesCipher& cipher, const std::string& plain, const std::string& password,
                        int passes, bool withCheck) {
    passes = ClampPasses(passes);
    std::string check;
    std::string header = BuildHeaderFields(cipher, password, passes, withCheck ? &check : nullptr);
    std::string body = plain;
    // Each pass encrypts the previous pass's Base64 text, so two passes give Base64 of the
    // encryption of Base64 text. Every intermediate copy is wiped before it is replaced.
    for (int i = 0; i < passes; ++i) {
        cipher.data = body;
        SecureWipe(body);
        body = cipher.EncryptToBase64();
    }
    SecureWipe(cipher.data);
    // The pad is the distance from the plain length to the next multiple of 32, taken from the
    // plain text alone. For example, 40 bytes give 32 - 8 = 24, and 64 bytes give 0. DecryptText
    // cuts this many bytes after its last layer.
    int pad = 32 - static_cast<int>(plain.size() % 32);
    if (pad == 32) {
        pad = 0;
    }
    // Without a check value, the pad digits follow the passes star directly. ParseEncryptedHeader
    // tells the two forms apart by the length of the last field.
    return header + check + std::to_string(pad) + "*" + body;
}

// Builds the same header as EncryptText but without pad and body. K and V are left in the cipher
// for the caller's own encryption.
std::string BuildEncryptedHeader(CAesCipher& cipher, const std::string& password, int passes,
                                 bool withCheck) {
    std::string check;
    std::string header =
        BuildHeaderFields(cipher, password, ClampPasses(passes), withCheck ? &check : nullptr);
    return header + check;
}

std::string CleanUpEncryptedText(const std::string& text) {
    std::size_t first = 0;
    std::size_t last = text.size();
    // Trimming comes first, so CR LF pairs and spaces are removed only inside the trimmed range.
    while (first < last && IsCSpace(text[first])) {
        ++first;
    }
    while (last > first && IsCSpace(text[last - 1])) {
        --last;
    }
    // One left-to-right pass removes the CR LF pairs (a pair formed by a removal stays), then
    // the spaces go.
    std::string noPairs;
    noPairs.reserve(last - first);
    for (std::size_t i = first; i < last; ++i) {
        if (text[i] == '\r' && i + 1 < last && text[i + 1] == '\n') {
            ++i;
            continue;
        }
        noPairs += text[i];
    }
    std::string result;
    result.reserve(noPairs.size());
    // Only ' ' is dropped here, so tabs and lone CR or LF characters inside the text remain.
    for (char c : noPairs) {
        if (c != ' ') {
            result += c;
        }
    }
    return result;
}

std::optional<EncryptedHeader> ParseEncryptedHeader(std::string& text, bool cleanUp) {
    if (cleanUp) {
        text = CleanUpEncryptedText(text);
    }
    EncryptedHeader header;
    // A text shorter than 128 characters yields short or empty salts here, and the missing star
    // check below then rejects it.
    header.salt1 = Slice(text, 0, 64);
    header.salt2 = Slice(text, 64, 128);
    // The first star is searched only after both salts, so a star inside a salt slice is never
    // taken as a separator.
    long p1 = text.size() > 128 ? FindStar(text, 128) : -1;
    long p2 = p1 < 0 ? -1 : FindStar(text, p1 + 1);
    long p3 = p2 < 0 ? -1 : FindStar(text, p2 + 1);
    if (p1 <= 0 || p2 <= 0 || p3 <= 0) {
        return std::nullopt;
    }
    // A fourth star means a passes field is present (seed1*seed2*passes*pad*). With only three
    // stars, the text has the shorter seed1*seed2*pad* form and one pass.
    long p4 = FindStar(text, p3 + 1);
    header.seed1 = ReadDecimal(text, 128, static_cast<std::size_t>(p1));
    header.seed2 =
        ReadDecimal(text, static_cast<std::size_t>(p1 + 1), static_cast<std::size_t>(p2));
    long e, last;
    if (p4 < 0) {
        header.passes = 1;
        e = p2;
        last = p3;
    } else {
        header.passes =
            ReadDecimal(text, static_cast<std::size_t>(p2 + 1), static_cast<std::size_t>(p3));
        e = p3;
        last = p4;
    }
    // A last field longer than 64 characters is read as a 64-character check value followed by the
    // pad digits. A shorter field is read as the pad alone.
    if (last - e > 64) {
        header.checkValue = Slice(text, e + 1, e + 65);
        header.pad =
            ReadDecimal(text, static_cast<std::size_t>(e + 65), static_cast<std::size_t>(last));
    } else {
        header.pad =
            ReadDecimal(text, static_cast<std::size_t>(e + 1), static_cast<std::size_t>(last));
    }
    // The body starts just after the star that ends the pad field.
    header.dataStart = static_cast<std::int32_t>(last + 1);
    return header;
}

bool PrepareDecryption(CAesCipher& cipher, const EncryptedHeader& header,
                       const std::string& password) {
    std::string h = SHA256Hex(password);
    CWipeOnExit wipeH(h);
    std::string k = DeriveHex(h, header.salt1, header.seed1);
    CWipeOnExit wipeK(k);
    // An empty check value skips the test. A present one is accepted when it equals either the
    // digest of K or K itself. V is derived only after the test passes.
    if (!header.checkValue.empty() && header.checkValue != SHA256Hex(k) && header.checkValue != k) {
        return false;
    }
    std::string v = DeriveHex(h, header.salt2, header.seed2);
    CWipeOnExit wipeV(v);
    cipher.keyHex = k;
    cipher.ivHex = v;
    return true;
}

DecryptedText DecryptText(CAesCipher& cipher, const std::string& text,
                          const EncryptedHeader& header, const std::string& password) {
    DecryptedText result;
    if (!PrepareDecryption(cipher, header, password)) {
        result.outcome = TextOutcome::WrongPassword;
        return result;
    }
    std::string body = Slice(text, header.dataStart, static_cast<long>(text.size()));
    // Each layer decodes to at most three quarters of its length, so even a huge passes field
    // from a damaged header ends quickly with an empty layer.
    for (std::int32_t i = 0; i < header.passes; ++i) {
        // An empty body at any layer, including a text with nothing after the header, is reported
        // as not encrypted instead of being decoded.
        if (body.empty()) {
            result.outcome = TextOutcome::NotEncrypted;
            return result;
        }
        std::string bytes = Base64Decode(body);
        SecureWipe(body);
        body =
            cipher.DecryptBlocks(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        SecureWipe(bytes);
    }
    // The pad is cut only when it is positive and no longer than the result, so a damaged pad
    // field leaves the text whole.
    if (header.pad > 0 && body.size() >= static_cast<std::size_t>(header.pad)) {
        body.resize(body.size() - static_cast<std::size_t>(header.pad));
    }
    result.outcome = TextOutcome::Ok;
    result.text = std::move(body);
    return result;
}
