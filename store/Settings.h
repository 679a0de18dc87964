// The settings object: options, window geometry, program-lock and master-password data, the
// stored-password list and the working fields of a running file job; and settings.dat.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cipher/AesCipher.h"
#include "cipher/StoreContainer.h"
#include "filejobs/FileSystem.h"

// The first 44 bytes of settings.dat: these 43 characters and a zero byte.
extern const char kSettingsHeader[];

enum class SettingsRead {
    Whole,        // every field was read
    CutShort,     // the file ended, or a string length did not fit, before the last field
    WrongHeader,  // refused with "Wrong settings.dat"; every option has its default
};

// Moves the file at path aside to "<path>.<suffix>-<date>-<time>" (with "-2", "-3" ... when
// that name is taken). False with the cause when it could not be renamed; *newPath gets the
// new name.
bool SetFileAside(const std::string& path, const std::string& suffix, std::string* newPath,
                  int* cause = nullptr);

class CSettings {
public:
    // File job (filled by a page, used by the worker).
    std::string jobSourcePath;
    std::string jobTargetPath;
    std::string jobHeader;
    std::int32_t jobDataOffset = 0;
    std::int32_t jobPad = 0;
    std::int32_t encryptionRunning = 0;
    std::int32_t decryptionRunning = 0;
    CFile jobSourceFile;
    CFile jobTargetFile;

    std::int32_t encryptStoredPasswords = 0;  // saved as 1 byte
    std::int32_t storeMode = 0;               // -1 plain forms.dat, 1 enciphered
    std::int32_t lockPromptTarget = 0;        // 0 program password, 1 master password

    // Master password (salts, check value and seeds saved; key and IV only in memory).
    std::string masterSalt1;
    std::string masterSalt2;
    std::string masterSalt3;
    std::string masterCheck;
    std::string storeKeyHex;
    std::string storeIvHex;
    std::int32_t masterSeed1 = 0;
    std::int32_t masterSeed2 = 0;
    std::int32_t masterSeed3 = 0;

    std::int32_t defaultPasses = 0;
    std::int32_t currentPasses = 0;
    std::int32_t jobPasses = 0;
    std::int32_t reserved1 = 0;  // written back as read
    std::uint8_t settingsWereMissing = 0;
    std::int32_t shuttingDown = 0;
    std::string programFolder;  // holds settings.dat and forms.dat; ends in a separator

    std::int32_t windowLeft = 0;
    std::int32_t windowTop = 0;
    std::int32_t windowWidth = 0;
    std::int32_t windowHeight = 0;
    std::int32_t windowShowState = 0;
    std::int32_t splitterPos = 0;
    std::uint8_t protectWithPassword = 0;
    std::string lockPasswordHash;  // SHA256Hex of the program lock password
    std::string formsPath;
    std::uint8_t startWithWindows = 0;
    std::uint8_t useDefaultPassword = 0;
    std::uint8_t invisibleMode = 0;
    std::uint8_t confirmWhileDecrypting = 0;
    std::uint8_t showStoredPasswords = 0;
    std::int32_t generatorLength = 0;
    std::int32_t generatorLetters = 0;           // saved as 1 byte
    std::int32_t generatorCapitals = 0;          // saved as 1 byte
    std::int32_t generatorDigits = 0;            // saved as 1 byte
    std::int32_t passwordCheckConfirmation = 0;  // saved as 1 byte
    std::int32_t reserved2 = 0;                  // written back as read
    // Hotkeys: virtual-key code in the high 16 bits, modifier flags (1 Shift, 2 Ctrl, 4 Alt,
    // 8 extended) in the low 16 bits; key 0 means none.
    std::uint32_t hotkeyEncryptReplace = 0;
    std::uint32_t hotkeyDecryptReplace = 0;
    std::uint32_t hotkeyEncryptCopy = 0;
    std::uint32_t hotkeyDecryptCopy = 0;

    CAesCipher cipher;
    std::int32_t promptManualEntry = 0;

    // The stored-password list: six parallel lists and the count.
    std::int32_t storedCount = 0;
    std::vector<std::string> storedNames;
    std::vector<std::string> storedEncryptPasswords;
    std::vector<std::string> storedDecryptPasswords;
    std::vector<std::string> storedUrls;
    std::vector<std::string> storedEncryptDefault;
    std::vector<std::string> storedDecryptDefault;

    // Lock state of the stored passwords: 1 locked (enciphered and not opened in this run,
    // the lists are empty), -1 open.
    std::int32_t storeLocked = -1;

    // settings.dat and forms.dat as found at start-up, when the program could not read them in
    // full: the next save first moves the old file aside, renamed with this suffix and a time
    // stamp ("forms.dat.unread-20240131-235959"), instead of writing over it. "" when the file
    // was read, or when it has been set aside already.
    std::string settingsKeepSuffix;  // "unread"
    std::string formsKeepSuffix;     // "unread" (not read at all) or "damaged" (read in part)

    CSettings() = default;
    CSettings(const CSettings&) = delete;
    CSettings& operator=(const CSettings&) = delete;
    ~CSettings();

    CMasterFields MasterFields();

    // Sets every option that has a default; leaves the lists, currentPasses and the paths.
    void ResetSettingsDefaults();
    // Reads settings.dat from programFolder; true only when the whole file was read.
    bool LoadSettings();
    // The reading part of LoadSettings, over the bytes of a settings.dat.
    SettingsRead ReadSettingsBytes(const std::string& bytes);
    // Writes settings.dat to programFolder (replacing the old file only once the new one is
    // complete); true on success.
    bool SaveSettings();

    // The bytes of settings.dat for the current fields.
    std::string SettingsBytes() const;
    std::string SettingsPath() const;
};

extern CSettings theSettings;
