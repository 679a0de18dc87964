// Master password operations and the enciphered store container.
#include "cipher/StoreContainer.h"

#include "cipher/KeyDerivation.h"
#include "cipher/Sha256.h"
#include "cipher/Wipe.h"

namespace {

// The stored salts are short raw strings, so each is hashed to its 64-character hex digest before
// use in a derivation.
std::string DeriveWithSalt(const std::string& digest, const std::string& salt, std::int32_t seed) {
    return DeriveHex(digest, SHA256Hex(salt), seed);
}

}  // namespace

// Taken by value, but every field is a reference, so the caller's fields are the ones wiped and
// zeroed.
void ClearMasterData(CMasterFields master) {
    for (std::string* field : {&master.masterSalt1, &master.masterSalt2, &master.masterSalt3,
                               &master.masterCheck, &master.storeKeyHex, &master.storeIvHex}) {
        SecureWipe(*field);
    }
    master.masterSeed1 = master.masterSeed2 = master.masterSeed3 = 0;
}

void SetMasterPassword(CMasterFields master, const std::string& password) {
    // The generator is seeded here, before the salts and seeds are drawn.
    StdRandSeed(TickCount());
    master.masterSalt1 = MakeRandomSalt();
    master.masterSalt2 = MakeRandomSalt();
    master.masterSalt3 = MakeRandomSalt();
    std::string t = SHA256Hex(password);
    CWipeOnExit wipeT(t);
    // The seeds are drawn between the derivations, in this order.
    master.masterSeed1 = StdRandNext();
    // Each derivation uses its own salt and seed: set 1 gives the check value, set 2 the key and
    // set 3 the IV.
    master.masterCheck = DeriveWithSalt(t, master.masterSalt1, master.masterSeed1);
    master.masterSeed2 = StdRandNext();
    master.storeKeyHex = DeriveWithSalt(t, master.masterSalt2, master.masterSeed2);
    master.masterSeed3 = StdRandNext();
    master.storeIvHex = DeriveWithSalt(t, master.masterSalt3, master.masterSeed3);
}

bool CheckMasterPassword(CMasterFields master, const std::string& password) {
    std::string t = SHA256Hex(password);
    CWipeOnExit wipeT(t);
    // The stored key and IV are left untouched unless the check value matches.
    if (DeriveWithSalt(t, master.masterSalt1, master.masterSeed1) != master.masterCheck) {
        return false;
    }
    // DeriveStoreKeys hashes the password again rather than reusing t.
    DeriveStoreKeys(master, password);
    return true;
}

void DeriveStoreKeys(CMasterFields master, const std::string& password) {
    std::string t = SHA256Hex(password);
    CWipeOnExit wipeT(t);
    master.storeKeyHex = DeriveWithSalt(t, master.masterSalt2, master.masterSeed2);
    master.storeIvHex = DeriveWithSalt(t, master.masterSalt3, master.masterSeed3);
}

bool SaveStoreContainer(CAesCipher& cipher, const CMasterFields& master, const std::string& text,
                        const std::string& path) {
    cipher.keyHex = master.storeKeyHex;
    cipher.ivHex = master.storeIvHex;
    cipher.data = text;
    // The plain text copy in cipher.data is wiped whether or not the file was written; the key and
    // IV stay in the cipher.
    bool ok = cipher.EncryptTextToFile(path);
    SecureWipe(cipher.data);
    return ok;
}

bool OpenStoreContainer(CAesCipher& cipher, const CMasterFields& master, const std::string& path) {
    cipher.keyHex = master.storeKeyHex;
    cipher.ivHex = master.storeIvHex;
    // On success, the deciphered text is left in cipher.data for the caller to read and wipe.
    return cipher.DecryptFileToText(path);
}
