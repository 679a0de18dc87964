// settings.dat: a 44-byte header, then the saved fields as little-endian integers, one-byte
// flags and counted strings.
#include "store/Settings.h"

#include <algorithm>
#include <cstring>
#include <ctime>

#include "cipher/Report.h"
#include "cipher/Wipe.h"

const char kSettingsHeader[] = "Quillvaultsafekeepingsuite settings.dat 3.0";

CSettings theSettings;

namespace {

// This is the header's length on disk, counting the terminating zero. The fields start right after
// it.
const std::size_t kHeaderSize = 44;

// Int and UInt are written as 4 little-endian bytes. Byte keeps only the low 8 bits, so 256 is
// saved as 0. Counted writes a 4-byte length and then the raw characters, with no terminator.
class CByteWriter {
public:
    void Int(std::int32_t value) { UInt(static_cast<std::uint32_t>(value)); }
    void UInt(std::uint32_t value) {
        for (int i = 0; i < 4; ++i) {
            bytes += static_cast<char>((value >> (8 * i)) & 0xff);
        }
    }
    void Byte(std::int32_t value) { bytes += static_cast<char>(value & 0xff); }
    void Counted(const std::string& text) {
        Int(static_cast<std::int32_t>(text.size()));
        bytes += text;
    }
    std::string bytes;
};

// Reads fields in order; once a field does not fit in what is left (a file cut short, or a
// damaged string length) it reads nothing more, and the remaining fields keep their values.
class CByteReader {
public:
    // The reader holds a reference to bytes, so the string must outlive the reader. start is the
    // offset of the first field.
    CByteReader(const std::string& bytes, std::size_t start) : bytes_(bytes), pos_(start) {}
    bool Ok() const { return ok_; }

    void Int(std::int32_t& field) {
        std::uint32_t value;
        if (ReadUInt(value)) {
            field = static_cast<std::int32_t>(value);
        }
    }
    void UInt(std::uint32_t& field) {
        std::uint32_t value;
        if (ReadUInt(value)) {
            field = value;
        }
    }
    // A one-byte field replaces the low byte of its field.
    template <class T>
    void Byte(T& field) {
        if (!Have(1)) {
            return;
        }
        std::uint8_t b = static_cast<std::uint8_t>(bytes_[pos_++]);
        // The upper bits come from the field's current value, which is why ReadSettingsBytes
        // resets the defaults first. A one-byte field is replaced whole.
        field = static_cast<T>((static_cast<std::uint32_t>(field) & ~0xffu) | b);
    }
    // A counted string ends at its first zero byte.
    void Counted(std::string& field) {
        std::uint32_t raw;
        std::size_t start = pos_;
        if (!ReadUInt(raw)) {
            return;
        }
        // The length is read as signed, so a damaged value of 2^31 or more counts as negative and
        // stops all reading.
        std::int32_t length = static_cast<std::int32_t>(raw);
        if (length < 0 || !Have(static_cast<std::size_t>(length))) {
            // The position is rewound to the length prefix, and ok_ is cleared, so no later field
            // is read.
            pos_ = start;
            ok_ = false;
            return;
        }
        std::string value = bytes_.substr(pos_, static_cast<std::size_t>(length));
        pos_ += static_cast<std::size_t>(length);
        // For example, length 4 with the bytes "ab\0c" stores "ab", and the position still moves
        // past all 4 bytes.
        std::size_t zero = value.find('\0');
        if (zero != std::string::npos) {
            value.resize(zero);
        }
        field = value;
    }

private:
    bool Have(std::size_t n) {
        // pos_ never passes the size, so the subtraction cannot wrap. Once ok_ is false it stays
        // false, and every later read is skipped.
        if (!ok_ || bytes_.size() - pos_ < n) {
            ok_ = false;
        }
        return ok_;
    }
    bool ReadUInt(std::uint32_t& value) {
        if (!Have(4)) {
            return false;
        }
        value = 0;
        for (int i = 0; i < 4; ++i) {
            value |= std::uint32_t(static_cast<std::uint8_t>(bytes_[pos_ + i])) << (8 * i);
        }
        pos_ += 4;
        return true;
    }

    const std::string& bytes_;
    std::size_t pos_;
    bool ok_ = true;
};

// Both directions walk the fields in the same order; Io is CByteWriter or CByteReader.
template <class Io, class Settings>
void ExchangeFields(Io& io, Settings& s) {
    // The order and widths here are the file format, used by both directions. Moving, adding or
    // resizing a field shifts every field after it in files already saved. Settings is a template
    // parameter so the writer can take a const object.
    io.Int(s.windowLeft);
    io.Int(s.windowTop);
    io.Int(s.windowWidth);
    io.Int(s.windowHeight);
    io.Int(s.windowShowState);
    io.Int(s.splitterPos);
    io.Byte(s.startWithWindows);
    io.Byte(s.useDefaultPassword);
    io.Byte(s.invisibleMode);
    io.Byte(s.protectWithPassword);
    io.Byte(s.confirmWhileDecrypting);
    io.Byte(s.showStoredPasswords);
    io.Counted(s.lockPasswordHash);
    io.UInt(s.hotkeyEncryptReplace);
    io.UInt(s.hotkeyDecryptReplace);
    io.UInt(s.hotkeyEncryptCopy);
    io.UInt(s.hotkeyDecryptCopy);
    io.Int(s.reserved1);
    io.Int(s.generatorLength);
    io.Byte(s.generatorLetters);
    io.Byte(s.generatorCapitals);
    io.Byte(s.generatorDigits);
    io.Byte(s.passwordCheckConfirmation);
    io.Int(s.reserved2);
    io.Byte(s.encryptStoredPasswords);
    io.Counted(s.masterSalt1);
    io.Counted(s.masterSalt2);
    io.Counted(s.masterSalt3);
    io.Counted(s.masterCheck);
    io.Int(s.masterSeed1);
    io.Int(s.masterSeed2);
    io.Int(s.masterSeed3);
    io.Int(s.defaultPasses);
}

}  // namespace

CSettings::~CSettings() {
    // The key, the IV and each stored encrypt and decrypt password are wiped before the strings
    // release their memory.
    SecureWipe(storeKeyHex);
    SecureWipe(storeIvHex);
    for (auto* list : {&storedEncryptPasswords, &storedDecryptPasswords}) {
        for (std::string& password : *list) {
            SecureWipe(password);
        }
    }
}

CMasterFields CSettings::MasterFields() {
    return {masterSalt1, masterSalt2, masterSalt3, masterCheck, storeKeyHex,
            storeIvHex,  masterSeed1, masterSeed2, masterSeed3};
}

// storeMode, storeLocked, shuttingDown, jobPasses, settingsWereMissing and the keep suffixes also
// keep their values.
void CSettings::ResetSettingsDefaults() {
    encryptStoredPasswords = 0;
    lockPromptTarget = 0;
    masterSalt1.clear();
    masterSalt2.clear();
    masterSalt3.clear();
    masterCheck.clear();
    masterSeed1 = masterSeed2 = masterSeed3 = 0;
    defaultPasses = 1;
    reserved1 = 0;
    windowLeft = 20;
    windowTop = 20;
    windowWidth = 640;
    windowHeight = 525;
    windowShowState = 1;
    splitterPos = 140;
    protectWithPassword = 0;
    lockPasswordHash.clear();
    startWithWindows = 0;
    useDefaultPassword = 1;
    invisibleMode = 0;
    confirmWhileDecrypting = 1;
    showStoredPasswords = 0;
    generatorLength = 12;
    generatorLetters = 1;
    generatorCapitals = 1;
    generatorDigits = 1;
    passwordCheckConfirmation = 1;
    reserved2 = 0;
    hotkeyEncryptReplace = 0x00310002;  // Ctrl+1
    hotkeyDecryptReplace = 0x00320002;  // Ctrl+2
    hotkeyEncryptCopy = 0x00330002;     // Ctrl+3
    hotkeyDecryptCopy = 0x00340002;     // Ctrl+4
    promptManualEntry = 0;
    encryptionRunning = 0;
    decryptionRunning = 0;
}

std::string CSettings::SettingsPath() const {
    return JoinPath(programFolder, "settings.dat");
}

std::string CSettings::SettingsBytes() const {
    CByteWriter writer;
    // The header is copied by its fixed length, so its zero byte goes into the file.
    writer.bytes.assign(kSettingsHeader, kHeaderSize);  // the 43 characters and their zero
    ExchangeFields(writer, *this);
    return writer.bytes;
}

SettingsRead CSettings::ReadSettingsBytes(const std::string& bytes) {
    // The first 44 bytes, zero-filled when the file is shorter, compared as a C string: only
    // the 43 characters followed by a zero byte pass.
    char header[kHeaderSize + 1] = {};
    // At most 44 bytes go into a zeroed 45-byte buffer, so strcmp always finds a terminator, even
    // when the file's header has no zero.
    std::memcpy(header, bytes.data(), std::min(bytes.size(), kHeaderSize));
    if (std::strcmp(header, kSettingsHeader) != 0) {
        ReportMessage("Error", "", "Wrong settings.dat", IDI_NOTICE);
        ResetSettingsDefaults();
        return SettingsRead::WrongHeader;
    }
    // Fields past the end of a file cut short keep their defaults rather than whatever the
    // object held (zero at start-up: no passes, a window of no size).
    ResetSettingsDefaults();
    // The start is capped at the size. A 43-byte file with only the characters passes the header
    // check, starts reading at its end and gives CutShort with every default.
    CByteReader reader(bytes, std::min(bytes.size(), kHeaderSize));
    ExchangeFields(reader, *this);
    // currentPasses is the working value, and it starts each successful read from the saved
    // default.
    currentPasses = defaultPasses;
    return reader.Ok() ? SettingsRead::Whole : SettingsRead::CutShort;
}

bool CSettings::LoadSettings() {
    std::string path = SettingsPath();
    // The suffix is cleared first, so a file read in full is written over on the next save.
    settingsKeepSuffix.clear();
    if (!PathExists(path)) {
        ResetSettingsDefaults();
        // A missing file sets no keep suffix, since there is nothing to move aside; the first save
        // creates the file.
        settingsWereMissing = 1;
        return false;
    }
    std::string bytes;
    int cause = kFileCauseNone;
    bool read = ReadWholeFile(path, bytes, &cause);
    CWipeOnExit wipeBytes(bytes);  // holds the lock hash and the master check value
    if (!read) {
        ReportMessage("Error", "", FormatText("File open error %d", cause), IDI_NOTICE);
        ResetSettingsDefaults();
        settingsKeepSuffix = "unread";
        return false;
    }
    // CutShort and WrongHeader both leave usable values but mark the file so the next save moves
    // it aside.
    if (ReadSettingsBytes(bytes) != SettingsRead::Whole) {
        settingsKeepSuffix = "unread";
        return false;
    }
    return true;
}

bool CSettings::SaveSettings() {
    std::string path = SettingsPath();
    int cause = kFileCauseNone;
    // When the suffix is set but the file is gone, nothing is moved and the save goes ahead.
    if (!settingsKeepSuffix.empty() && PathExists(path)) {
        std::string keptAs;
        if (!SetFileAside(path, settingsKeepSuffix, &keptAs, &cause)) {
            ReportMessage("Error", "", FormatText("File open error %d", cause), IDI_NOTICE);
            // The suffix stays set and nothing is written, so the next save tries to move the file
            // aside again.
            return false;
        }
        ReportMessage("Warning", "",
                      "settings.dat could not be read in full and was kept as \"" + keptAs + "\".",
                      IDI_NOTICE);
    }
    // The suffix is cleared once the old file is aside, so a failed write below does not try to
    // move anything on the next save.
    settingsKeepSuffix.clear();
    std::string bytes = SettingsBytes();
    CWipeOnExit wipeBytes(bytes);
    if (!WriteFileAtomically(path, bytes.data(), bytes.size(), &cause)) {
        ReportMessage("Error", "", FormatText("File open error %d", cause), IDI_NOTICE);
        return false;
    }
    // Only a completed write clears the missing flag.
    settingsWereMissing = 0;
    return true;
}

bool SetFileAside(const std::string& path, const std::string& suffix, std::string* newPath,
                  int* cause) {
    std::time_t now = std::time(nullptr);
    // The stamp stays "0" when localtime fails, so the name is still well formed.
    char stamp[32] = "0";
    if (const std::tm* local = std::localtime(&now)) {
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", local);
    }
    std::string base = path + "." + suffix + "-" + stamp;
    std::string target = base;
    // Names are tried as base, then base-2, base-3 and so on, until one does not exist.
    for (int n = 2; PathExists(target); ++n) {
        target = base + "-" + std::to_string(n);
    }
    // On failure *newPath is left unchanged.
    if (!ReplaceFileAtomically(path, target, cause)) {
        return false;
    }
    if (newPath != nullptr) {
        *newPath = target;
    }
    return true;
}
