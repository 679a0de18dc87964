// CAesCipher: texts and small files through the block layer.
#include "cipher/AesCipher.h"

#include <cstring>

#include "cipher/Base64.h"
#include "cipher/Report.h"
#include "cipher/Wipe.h"
#include "filejobs/FileSystem.h"

namespace {

void ShowCipherError(const char* text) {
    // Every cipher error goes through the installed reporter with the caption "Error" and the
    // group "AES".
    ReportMessage("Error", "AES", text, IDI_NOTICE);
}

// The bytes of a decrypted block up to its first zero byte.
void AppendUpToZero(std::string& out, const std::uint8_t* block) {
    const void* zero = std::memchr(block, 0, 32);
    // For example, a block whose byte 5 is the first zero adds 5 bytes, and a block with no zero
    // adds all 32.
    std::size_t n = zero == nullptr ? 32 : static_cast<const std::uint8_t*>(zero) - block;
    out.append(reinterpret_cast<const char*>(block), n);
}

}  // namespace

CAesCipher::~CAesCipher() {
    Wipe();
}

void CAesCipher::Wipe() {
    // Every secret field is wiped, so after this the object holds no key, IV or text.
    SecureWipe(keyHex);
    SecureWipe(ivHex);
    SecureWipe(data);
    SecureWipe(iv, sizeof iv);
}

int CAesCipher::cipherInit(const char* ivText) {
    // A null text leaves iv exactly as it was, so a previously parsed IV stays in use.
    if (ivText == nullptr) {
        return RIJNDAEL_TRUE;
    }
    // A text shorter than 64 characters ends in its terminating zero, which is not hex.
    std::size_t n = 0;
    while (n < 64 && ivText[n] != '\0') {
        ++n;
    }
    // The zero fill guarantees a terminator within 65 bytes. A short text therefore fails at byte
    // n/2, and a text longer than 64 characters is cut to its first 64.
    char padded[65] = {};
    std::memcpy(padded, ivText, n);
    int bad = ParseHex32(padded, iv);
    SecureWipe(padded, sizeof padded);
    return bad >= 0 ? RIJNDAEL_BAD_IV : RIJNDAEL_TRUE;
}

int CAesCipher::blockEncrypt(const RijndaelKey* key, std::uint8_t block[32]) const {
    RijndaelEncryptBlock(*key, iv, block);
    return RIJNDAEL_BITS;
}

int CAesCipher::blockDecrypt(const RijndaelKey* key, std::uint8_t block[32]) const {
    // A null key and a key made for encryption (direction 0) both give -5; any direction other
    // than 0 and 1 gives -2.
    if (key == nullptr || key->direction == 0) {
        return RIJNDAEL_BAD_CIPHER_STATE;
    }
    if (key->direction != 1) {
        return RIJNDAEL_BAD_KEY_MAT;
    }
    RijndaelDecryptBlock(*key, iv, block);
    return RIJNDAEL_BITS;
}

bool CAesCipher::Prepare(RijndaelKey& key, std::uint8_t direction) {
    // An empty or short keyHex fails here, because makeKey treats the missing characters as zeros,
    // which are not hex.
    if (makeKey(&key, direction, keyHex.c_str()) != RIJNDAEL_TRUE) {
        ShowCipherError("makeKey error!");
        return false;
    }
    if (cipherInit(ivHex.c_str()) != RIJNDAEL_TRUE) {
        ShowCipherError("cipherInit error!");
        return false;
    }
    return true;
}

bool CAesCipher::EncryptDataBlocks(std::string& out) {
    RijndaelKey key;
    if (!Prepare(key, 0)) {
        return false;
    }
    // Rounds up to whole blocks: 40 bytes of data give 64, with bytes 40 to 63 left as the spaces
    // from assign. Empty data gives 0 blocks, and the bulk call then does nothing.
    std::size_t length = (data.size() + 31) / 32 * 32;
    out.assign(length, ' ');
    std::memcpy(&out[0], data.data(), data.size());
    RijndaelEncryptBulk(key, iv, reinterpret_cast<std::uint8_t*>(&out[0]), length / 32, 1);
    return true;
}

std::string CAesCipher::EncryptToBase64() {
    std::string blocks;
    if (!EncryptDataBlocks(blocks)) {
        return std::string();
    }
    return Base64Encode(reinterpret_cast<const std::uint8_t*>(blocks.data()), blocks.size());
}

std::string CAesCipher::DecryptBlocks(const std::uint8_t* bytes, std::size_t count) {
    RijndaelKey key;
    if (!Prepare(key, 1)) {
        return std::string();
    }
    // A trailing part shorter than 32 bytes is dropped: 70 bytes decrypt as 2 blocks.
    std::size_t blocks = count / 32;
    std::string work(reinterpret_cast<const char*>(bytes), blocks * 32);
    std::uint8_t* p = reinterpret_cast<std::uint8_t*>(&work[0]);
    RijndaelDecryptBulk(key, iv, p, blocks, 1);
    std::string result;
    result.reserve(work.size());
    for (std::size_t b = 0; b < blocks; ++b) {
        AppendUpToZero(result, p + 32 * b);
    }
    SecureWipe(work);
    return result;
}

bool CAesCipher::EncryptTextToFile(const std::string& path) {
    std::string blocks;
    if (!EncryptDataBlocks(blocks)) {
        return false;
    }
    int cause = kFileCauseNone;
    if (!WriteFileAtomically(path, blocks.data(), blocks.size(), &cause)) {
        ReportMessage("Error", "", FormatText("File open error %d", cause), IDI_NOTICE);
        return false;
    }
    return true;
}

bool CAesCipher::DecryptFileToText(const std::string& path) {
    // data is emptied first, so any failure below leaves it empty.
    SecureWipe(data);
    std::string contents;
    int cause = kFileCauseNone;
    if (!ReadWholeFile(path, contents, &cause)) {
        ReportMessage("Error", "", FormatText("File open error %d", cause), IDI_NOTICE);
        return false;
    }
    // contents is wiped on every return path, including the Prepare failure.
    CWipeOnExit wipeContents(contents);
    RijndaelKey key;
    if (!Prepare(key, 1)) {
        return false;
    }
    std::size_t whole = contents.size() / 32;
    std::uint8_t* p = reinterpret_cast<std::uint8_t*>(&contents[0]);
    RijndaelDecryptBulk(key, iv, p, whole, 1);
    data.reserve(contents.size());
    for (std::size_t b = 0; b < whole; ++b) {
        AppendUpToZero(data, p + 32 * b);
    }
    // For example, 70 bytes give whole = 2 and tail = 6. The buffer takes the already decrypted
    // block 1, its first 6 bytes are replaced by the raw bytes 64 to 69, and the mix is then
    // decrypted as one block.
    std::size_t tail = contents.size() % 32;
    if (tail != 0) {
        // A short last read fills the front of the one buffer; its rest still holds the
        // decrypted block before (zeros when there was none).
        std::uint8_t buffer[32] = {};
        if (whole > 0) {
            std::memcpy(buffer, p + 32 * (whole - 1), 32);
        }
        std::memcpy(buffer, p + 32 * whole, tail);
        RijndaelDecryptBlock(key, iv, buffer);
        AppendUpToZero(data, buffer);
        SecureWipe(buffer, sizeof buffer);
    }
    return true;
}
