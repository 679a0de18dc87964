// The stored-password list in the settings object and its file forms.dat (plain counted
// strings, or one text enciphered under the master password), and the lock.
#pragma once

#include <string>

#include "store/Settings.h"

// The 35 characters that begin a plain forms.dat.
extern const char kFormsHeader[];

// Mode of LoadPlainStore: 0 at start-up, 1 for import.
enum { kLoadAtStartup = 0, kLoadForImport = 1 };

// Appends the records of a plain forms.dat (mode 0 at start-up, 1 for import).
bool LoadPlainStore(CSettings& settings, const std::string& path, int mode);
// Appends the records of the older form without the header.
bool LoadLegacyStore(CSettings& settings, const std::string& path);
bool SavePlainStore(CSettings& settings, const std::string& path);
// Reads the enciphered forms.dat with storeKeyHex and storeIvHex.
bool OpenEncryptedStore(CSettings& settings);
bool SaveEncryptedStore(CSettings& settings);
// Writes the list in its form; a locked list is never written. False when a write failed.
bool SaveStore(CSettings& settings);
// Saves the settings and the list, then locks and empties the list.
void LockStore(CSettings& settings);
// After the master password was accepted (CheckMasterPassword set the key and IV).
void UnlockStore(CSettings& settings);
// Drops a locked list (the master password was replaced or removed).
void DiscardLockedStore(CSettings& settings);

// Start-up, right after LoadSettings: storeMode and storeLocked from encryptStoredPasswords.
void SetStoreStateFromSettings(CSettings& settings);
// Start-up, once the pages exist: the plain list is read from formsPath (mode 0).
void LoadStoreAtStartup(CSettings& settings);
