// The master password of the stored-password list and the container that holds the list
// enciphered: plain 32-byte blocks, no header, no length.
#pragma once

#include <cstdint>
#include <string>

#include "cipher/AesCipher.h"

// The master-password fields, by reference: they live in the settings object, which saves
// the salts, seeds and check value in settings.dat; the key and IV exist only in memory.
struct CMasterFields {
    std::string& masterSalt1;  // 6 characters each
    std::string& masterSalt2;
    std::string& masterSalt3;
    std::string& masterCheck;  // 64 hex characters
    std::string& storeKeyHex;  // never written to disk
    std::string& storeIvHex;   // never written to disk
    std::int32_t& masterSeed1;
    std::int32_t& masterSeed2;
    std::int32_t& masterSeed3;
};

// A holder of the same fields for code that has no settings object (tests, tools).
struct CMasterData {
    std::string masterSalt1, masterSalt2, masterSalt3, masterCheck, storeKeyHex, storeIvHex;
    std::int32_t masterSeed1 = 0, masterSeed2 = 0, masterSeed3 = 0;
    CMasterFields Fields() {
        return {masterSalt1, masterSalt2, masterSalt3, masterCheck, storeKeyHex,
                storeIvHex,  masterSeed1, masterSeed2, masterSeed3};
    }
};

// Empties every field (the strings are wiped first).
void ClearMasterData(CMasterFields master);

// New salts and seeds, and the check value, key and IV of the new master password.
void SetMasterPassword(CMasterFields master, const std::string& password);

// True when password matches masterCheck; then storeKeyHex and storeIvHex are derived from it.
bool CheckMasterPassword(CMasterFields master, const std::string& password);

// Sets storeKeyHex and storeIvHex from the stored salts and seeds.
void DeriveStoreKeys(CMasterFields master, const std::string& password);

// Enciphers text into the file at path with the store key and IV (through cipher, which
// reports its own errors).
bool SaveStoreContainer(CAesCipher& cipher, const CMasterFields& master, const std::string& text,
                        const std::string& path);

// Deciphers the file at path; the text is left in cipher.data.
bool OpenStoreContainer(CAesCipher& cipher, const CMasterFields& master, const std::string& path);
