// The stored-password list in the settings object and its file forms.dat (plain counted
// strings, or one text enciphered under the master password), and the lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "store/Settings.h"

// The 35 characters that begin a plain forms.dat.
extern const char kFormsHeader[];
// Ends every field of the enciphered text: a space and eight bars.
extern const char kStoreSeparator[];

// Mode of LoadPlainStore: 0 at start-up, 1 for import.
enum { kLoadAtStartup = 0, kLoadForImport = 1 };

// Appends the records of a plain forms.dat (mode 0 at start-up, 1 for import) and sets
// storedCount to the number of records appended. A damaged file yields the records it really
// holds.
bool LoadPlainStore(CSettings& settings, const std::string& path, int mode);
// Appends the records of the older form without the header.
bool LoadLegacyStore(CSettings& settings, const std::string& path);
bool SavePlainStore(CSettings& settings, const std::string& path);
// Reads the enciphered forms.dat with storeKeyHex and storeIvHex.
bool OpenEncryptedStore(CSettings& settings);
bool SaveEncryptedStore(CSettings& settings);
// Writes the list in its form; a locked list is never written. False when a write failed.
bool SaveStore(CSettings& settings);
// Saves the settings and the list, then locks and empties the list. When the list could not
// be written it stays open and in memory, and the result is false.
bool LockStore(CSettings& settings);
// After the master password was accepted (CheckMasterPassword set the key and IV).
void UnlockStore(CSettings& settings);
// Drops a locked list (the master password was replaced or removed).
void DiscardLockedStore(CSettings& settings);

// Start-up, right after LoadSettings: storeMode and storeLocked from encryptStoredPasswords.
void SetStoreStateFromSettings(CSettings& settings);
// Start-up, once the pages exist: the plain list is read from formsPath (mode 0).
void LoadStoreAtStartup(CSettings& settings);

// Empties the six lists (wiping the passwords) and sets storedCount to 0.
void ClearStoredPasswords(CSettings& settings);
// Appends one record to the six lists and counts it.
void AppendStoredPassword(CSettings& settings, const std::string& name,
                          const std::string& encryptPassword, const std::string& decryptPassword,
                          const std::string& url, const std::string& encryptDefault,
                          const std::string& decryptDefault);
// Removes record index (from 0) from the six lists and uncounts it; false when there is no
// such record.
bool RemoveStoredPassword(CSettings& settings, std::size_t index);
// Path of the enciphered forms.dat: programFolder followed by forms.dat.
std::string EncipheredFormsPath(const CSettings& settings);

// The pieces of the two forms, for the operations above, the tests and the fuzz targets.
// Both readers append only what the bytes really hold and keep the six lists of one length;
// *damaged is set when the bytes announce more than they hold or a string length does not fit.
std::string PlainStoreBytes(const CSettings& settings);
// Appends the records of a plain file whose count begins at offset start (35 after the
// header, 0 in the older form); returns how many records were appended.
std::int32_t AppendPlainRecords(CSettings& settings, const std::string& bytes, std::size_t start,
                                bool* damaged = nullptr);
std::string EncipheredStoreText(const CSettings& settings);
std::int32_t AppendEncipheredRecords(CSettings& settings, const std::string& text,
                                     bool* damaged = nullptr);
// A field as the enciphered text holds it: every space followed by eight or more bars
// becomes a space and seven bars, so no field contains the separator.
std::string EscapeStoreField(const std::string& field);
