// forms.dat in its two forms (counted strings with a header, or one enciphered text with
// separated fields), the older form without a header, and the lock of the enciphered list.
#include "store/StoredPasswords.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

#include "cipher/Report.h"
#include "cipher/Wipe.h"

const char kFormsHeader[] = "##Tessellatedmarigold: Save Forms##";
const char kStoreSeparator[] = " ||||||||";

namespace {

const std::size_t kFormsHeaderSize = 35;
const std::size_t kSeparatorSize = 9;

using CList = std::vector<std::string>;

// The six lists in the order of the enciphered text's fields.
std::array<CList*, 6> Lists(CSettings& s) {
    return {&s.storedNames, &s.storedEncryptPasswords, &s.storedDecryptPasswords,
            &s.storedUrls,  &s.storedEncryptDefault,   &s.storedDecryptDefault};
}
std::array<const CList*, 6> Lists(const CSettings& s) {
    return {&s.storedNames, &s.storedEncryptPasswords, &s.storedDecryptPasswords,
            &s.storedUrls,  &s.storedEncryptDefault,   &s.storedDecryptDefault};
}

// The number of whole records: the lists always share one length, but a file is never
// written from lists that disagree.
std::size_t RecordCount(const CSettings& s) {
    return std::min({s.storedNames.size(), s.storedEncryptPasswords.size(),
                     s.storedDecryptPasswords.size(), s.storedUrls.size(),
                     s.storedEncryptDefault.size(), s.storedDecryptDefault.size()});
}

void WipeList(CList& list, std::size_t keep) {
    for (std::size_t i = keep; i < list.size(); ++i) {
        SecureWipe(list[i]);
    }
    list.resize(keep);
}

// Every list gets the length of storedEncryptPasswords: shorter ones are completed with
// empty strings, longer ones cut.
void EvenOutLists(CSettings& s) {
    std::size_t n = s.storedEncryptPasswords.size();
    for (CList* list : {&s.storedNames, &s.storedDecryptPasswords, &s.storedUrls,
                        &s.storedEncryptDefault, &s.storedDecryptDefault}) {
        if (list->size() > n) {
            WipeList(*list, n);
        } else {
            list->resize(n);
        }
    }
}

// Reads little-endian integers and counted strings; once something does not fit in what is
// left it reads nothing more.
class CRecordReader {
public:
    CRecordReader(const std::string& bytes, std::size_t start)
        : bytes_(bytes), pos_(std::min(start, bytes.size())) {}

    bool AtEnd() const { return pos_ >= bytes_.size(); }

    bool Int(std::int32_t& value) {
        if (!ok_ || bytes_.size() - pos_ < 4) {
            ok_ = false;
            return false;
        }
        std::uint32_t raw = 0;
        for (int i = 0; i < 4; ++i) {
            raw |= std::uint32_t(static_cast<std::uint8_t>(bytes_[pos_ + i])) << (8 * i);
        }
        pos_ += 4;
        value = static_cast<std::int32_t>(raw);
        return true;
    }

    // A counted string's value is its bytes up to the first zero byte among them. A negative
    // length, or one longer than what is left, ends the reading.
    bool Counted(std::string& value) {
        std::int32_t length = 0;
        if (!Int(length)) {
            return false;
        }
        if (length < 0 || bytes_.size() - pos_ < static_cast<std::size_t>(length)) {
            ok_ = false;
            return false;
        }
        const char* start = bytes_.data() + pos_;
        const void* zero = std::memchr(start, 0, static_cast<std::size_t>(length));
        std::size_t kept = zero != nullptr
                               ? static_cast<std::size_t>(static_cast<const char*>(zero) - start)
                               : static_cast<std::size_t>(length);
        value.assign(start, kept);
        pos_ += static_cast<std::size_t>(length);
        return true;
    }

private:
    const std::string& bytes_;
    std::size_t pos_;
    bool ok_ = true;
};

// Reads count strings into each of the lists in turn, record by record.
bool ReadSection(CRecordReader& reader, std::int32_t count, std::initializer_list<CList*> lists) {
    for (std::int32_t i = 0; i < count; ++i) {
        for (CList* list : lists) {
            std::string value;
            if (!reader.Counted(value)) {
                return false;
            }
            list->push_back(std::move(value));
        }
    }
    return true;
}

void PutInt(std::string& out, std::int32_t value) {
    std::uint32_t raw = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) {
        out += static_cast<char>((raw >> (8 * i)) & 0xff);
    }
}

void PutCounted(std::string& out, const std::string& text) {
    PutInt(out, static_cast<std::int32_t>(text.size()));
    out += text;
}

// The first 35 bytes, zero-filled when the file is shorter, compared as a C string.
bool HasFormsHeader(const std::string& bytes) {
    char header[kFormsHeaderSize + 1] = {};
    std::memcpy(header, bytes.data(), std::min(bytes.size(), kFormsHeaderSize));
    return std::strcmp(header, kFormsHeader) == 0;
}

// The first bytes of a forms file, enough for the header; the rest is read only once the
// header says what the file is (an import may be pointed at any file).
bool ReadStart(CFile& file, std::string& bytes) {
    bytes.assign(kFormsHeaderSize, '\0');
    std::int64_t n = file.ReadAt(0, &bytes[0], kFormsHeaderSize);
    if (n < 0) {
        return false;
    }
    bytes.resize(static_cast<std::size_t>(n));
    return true;
}

bool ReadRest(CFile& file, std::string& bytes) {
    char buffer[65536];
    for (;;) {
        std::int64_t n = file.Read(buffer, sizeof buffer);
        if (n <= 0) {
            SecureWipe(buffer, sizeof buffer);
            return n == 0;
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
}

void ReportCouldNotOpen(const std::string& path, int cause) {
    ReportMessage("Error", "",
                  "Could not open file \"" + path + "\", open error" + FormatText(" %d", cause),
                  IDI_NOTICE);
}

// Before forms.dat is written: a file that was not read in full at start-up is moved aside
// first, so that the list in memory does not silently replace records it never held.
bool SetFormsAsideIfUnread(CSettings& settings, const std::string& path) {
    if (settings.formsKeepSuffix.empty()) {
        return true;
    }
    if (PathExists(path)) {
        std::string keptAs;
        int cause = kFileCauseNone;
        if (!SetFileAside(path, settings.formsKeepSuffix, &keptAs, &cause)) {
            ReportCouldNotOpen(path, cause);
            return false;
        }
        ReportMessage(
            "Warning", "",
            "The password file could not be read in full and was kept as \"" + keptAs + "\".",
            IDI_NOTICE);
    }
    settings.formsKeepSuffix.clear();
    return true;
}

}  // namespace

void ClearStoredPasswords(CSettings& settings) {
    for (CList* list : Lists(settings)) {
        WipeList(*list, 0);
    }
    settings.storedCount = 0;
}

void AppendStoredPassword(CSettings& settings, const std::string& name,
                          const std::string& encryptPassword, const std::string& decryptPassword,
                          const std::string& url, const std::string& encryptDefault,
                          const std::string& decryptDefault) {
    settings.storedNames.push_back(name);
    settings.storedEncryptPasswords.push_back(encryptPassword);
    settings.storedDecryptPasswords.push_back(decryptPassword);
    settings.storedUrls.push_back(url);
    settings.storedEncryptDefault.push_back(encryptDefault);
    settings.storedDecryptDefault.push_back(decryptDefault);
    ++settings.storedCount;
}

bool RemoveStoredPassword(CSettings& settings, std::size_t index) {
    if (index >= RecordCount(settings)) {
        return false;
    }
    for (CList* list : Lists(settings)) {
        SecureWipe((*list)[index]);
        list->erase(list->begin() + static_cast<std::ptrdiff_t>(index));
    }
    --settings.storedCount;
    return true;
}

std::string EncipheredFormsPath(const CSettings& settings) {
    return JoinPath(settings.programFolder, "forms.dat");
}

std::string PlainStoreBytes(const CSettings& settings) {
    std::string out(kFormsHeader, kFormsHeaderSize);
    std::size_t n = RecordCount(settings);
    PutInt(out, static_cast<std::int32_t>(n));
    for (std::size_t i = 0; i < n; ++i) {
        PutCounted(out, settings.storedNames[i]);
        PutCounted(out, settings.storedEncryptPasswords[i]);
        PutCounted(out, settings.storedUrls[i]);
    }
    for (std::size_t i = 0; i < n; ++i) {
        PutCounted(out, settings.storedEncryptDefault[i]);
    }
    for (std::size_t i = 0; i < n; ++i) {
        PutCounted(out, settings.storedDecryptPasswords[i]);
        PutCounted(out, settings.storedDecryptDefault[i]);
    }
    return out;
}

std::int32_t AppendPlainRecords(CSettings& settings, const std::string& bytes, std::size_t start,
                                bool* damaged) {
    std::size_t before = settings.storedEncryptPasswords.size();
    CRecordReader reader(bytes, start);
    std::int32_t count = 0;
    bool bad = false;
    if (!reader.Int(count)) {
        // A file that ends before its count holds no records; stray bytes there are damage.
        bad = bytes.size() > start;
        count = 0;
    } else if (count < 0) {
        bad = true;
        count = 0;
    }
    // Section 1 always; sections 2 and 3 only when the file goes on (older versions ended
    // after section 1 or 2). The count is trusted only as far as the bytes bear it out.
    bool whole = ReadSection(
        reader, count,
        {&settings.storedNames, &settings.storedEncryptPasswords, &settings.storedUrls});
    if (whole && !reader.AtEnd()) {
        whole = ReadSection(reader, count, {&settings.storedEncryptDefault});
    }
    if (whole && !reader.AtEnd()) {
        whole = ReadSection(reader, count,
                            {&settings.storedDecryptPasswords, &settings.storedDecryptDefault});
    }
    EvenOutLists(settings);
    if (damaged != nullptr) {
        *damaged = bad || !whole;
    }
    return static_cast<std::int32_t>(settings.storedEncryptPasswords.size() - before);
}

std::string EscapeStoreField(const std::string& field) {
    // Replacing the separator again and again until none is left takes one bar off a run
    // each time; the fixed point is a space followed by seven bars for every run of eight or
    // more.
    std::string out;
    out.reserve(field.size());
    std::size_t i = 0;
    while (i < field.size()) {
        if (field[i] != ' ') {
            out += field[i++];
            continue;
        }
        std::size_t bars = 0;
        while (i + 1 + bars < field.size() && field[i + 1 + bars] == '|') {
            ++bars;
        }
        out += ' ';
        out.append(bars >= 8 ? 7 : bars, '|');
        i += 1 + bars;
    }
    return out;
}

std::string EncipheredStoreText(const CSettings& settings) {
    std::size_t n = RecordCount(settings);
    std::string text = std::to_string(n) + kStoreSeparator;
    auto lists = Lists(settings);
    for (std::size_t i = 0; i < n; ++i) {
        for (const CList* list : lists) {
            std::string field = EscapeStoreField((*list)[i]);
            text += field;
            text += kStoreSeparator;
            SecureWipe(field);
        }
    }
    return text;
}

std::int32_t AppendEncipheredRecords(CSettings& settings, const std::string& text, bool* damaged) {
    bool bad = false;
    std::int32_t appended = 0;
    std::size_t p = text.find(kStoreSeparator);
    if (p == std::string::npos) {
        // Only an empty file (or its fill of spaces) has no separator at all.
        bad = text.find_first_not_of(' ') != std::string::npos;
    } else {
        // The decimal number before the first separator; 0 when there is none.
        std::int64_t count = 0;
        for (std::size_t i = 0; i < p && text[i] >= '0' && text[i] <= '9'; ++i) {
            count = std::min<std::int64_t>(count * 10 + (text[i] - '0'),
                                           std::numeric_limits<std::int32_t>::max());
        }
        auto lists = Lists(settings);
        std::array<std::string, 6> fields;
        for (std::int64_t r = 0; r < count && !bad; ++r) {
            for (std::size_t f = 0; f < fields.size(); ++f) {
                std::size_t start = p + kSeparatorSize;
                p = text.find(kStoreSeparator, start);
                if (p == std::string::npos) {
                    // Announced records that the text does not hold are dropped whole.
                    bad = true;
                    break;
                }
                fields[f].assign(text, start, p - start);
            }
            if (!bad) {
                for (std::size_t f = 0; f < fields.size(); ++f) {
                    lists[f]->push_back(fields[f]);
                }
                ++appended;
            }
        }
        for (std::string& field : fields) {
            SecureWipe(field);
        }
    }
    if (damaged != nullptr) {
        *damaged = bad;
    }
    return appended;
}

bool LoadPlainStore(CSettings& settings, const std::string& path, int mode) {
    bool atStartup = mode == kLoadAtStartup;
    if (atStartup) {
        settings.formsKeepSuffix.clear();
    }
    if (!PathExists(path)) {
        return false;
    }
    CFile file;
    std::string bytes;
    CWipeOnExit wipeBytes(bytes);
    bool read = file.Open(path, CFile::Mode::Read) && ReadStart(file, bytes);
    if (!read) {
        ReportCouldNotOpen(path, file.Cause());
    } else if (atStartup && settings.settingsWereMissing != 0) {
        // Without settings.dat the form of forms.dat cannot be known.
        read = false;
    } else if (!HasFormsHeader(bytes)) {
        ReportMessage("Error", "",
                      atStartup ? "Password file has been corrupted."
                                : "File format doesn't match selected program version.",
                      IDI_NOTICE);
        read = false;
    } else if (!ReadRest(file, bytes)) {
        ReportCouldNotOpen(path, file.Cause());
        read = false;
    }
    if (!read) {
        if (atStartup) {
            settings.formsKeepSuffix = "unread";
        }
        return false;
    }
    bool damaged = false;
    settings.storedCount = AppendPlainRecords(settings, bytes, kFormsHeaderSize, &damaged);
    if (atStartup && damaged) {
        settings.formsKeepSuffix = "damaged";
    }
    return true;
}

bool LoadLegacyStore(CSettings& settings, const std::string& path) {
    if (!PathExists(path)) {
        return false;
    }
    CFile file;
    std::string bytes;
    CWipeOnExit wipeBytes(bytes);
    if (!file.Open(path, CFile::Mode::Read) || !ReadStart(file, bytes)) {
        ReportMessage("Error", "", FormatText("File open error %d", file.Cause()), IDI_NOTICE);
        return false;
    }
    // The older form has no header: a file that begins with one is of the newer form.
    if (HasFormsHeader(bytes)) {
        ReportMessage("Error", "", "File format doesn't match selected program version.",
                      IDI_NOTICE);
        return false;
    }
    if (!ReadRest(file, bytes)) {
        ReportMessage("Error", "", FormatText("File open error %d", file.Cause()), IDI_NOTICE);
        return false;
    }
    settings.storedCount = AppendPlainRecords(settings, bytes, 0);
    return true;
}

bool SavePlainStore(CSettings& settings, const std::string& path) {
    if (path == settings.formsPath && !SetFormsAsideIfUnread(settings, path)) {
        return false;
    }
    std::string bytes = PlainStoreBytes(settings);
    CWipeOnExit wipeBytes(bytes);
    int cause = kFileCauseNone;
    if (!WriteFileAtomically(path, bytes.data(), bytes.size(), &cause)) {
        ReportCouldNotOpen(path, cause);
        return false;
    }
    return true;
}

bool OpenEncryptedStore(CSettings& settings) {
    std::string path = EncipheredFormsPath(settings);
    if (!PathExists(path)) {
        return false;
    }
    if (settings.settingsWereMissing != 0) {
        settings.formsKeepSuffix = "unread";
        return false;
    }
    // The list is read anew; a locked list is empty anyway.
    ClearStoredPasswords(settings);
    bool read = OpenStoreContainer(settings.cipher, settings.MasterFields(), path);
    bool damaged = false;
    settings.storedCount = AppendEncipheredRecords(settings, settings.cipher.data, &damaged);
    SecureWipe(settings.cipher.data);
    if (!read) {
        settings.formsKeepSuffix = "unread";
    } else if (damaged) {
        settings.formsKeepSuffix = "damaged";
    }
    return read;
}

bool SaveEncryptedStore(CSettings& settings) {
    std::string path = EncipheredFormsPath(settings);
    if (!SetFormsAsideIfUnread(settings, path)) {
        return false;
    }
    std::string text = EncipheredStoreText(settings);
    CWipeOnExit wipeText(text);
    return SaveStoreContainer(settings.cipher, settings.MasterFields(), text, path);
}

bool SaveStore(CSettings& settings) {
    if (settings.storeMode == -1) {
        return SavePlainStore(settings, settings.formsPath);
    }
    if (settings.storeMode == 1 && settings.storeLocked == -1) {
        return SaveEncryptedStore(settings);
    }
    return true;  // a locked list is never written
}

bool LockStore(CSettings& settings) {
    if (settings.storeLocked == 1) {
        return true;  // writing now would put the empty locked list over forms.dat
    }
    settings.SaveSettings();
    bool written = true;
    if (settings.storeMode == -1) {
        written = SavePlainStore(settings, settings.formsPath);
    } else if (settings.storeMode == 1) {
        written = SaveEncryptedStore(settings);
    }
    if (!written) {
        return false;  // the records exist only in memory: keep them open
    }
    settings.storeLocked = 1;
    ClearStoredPasswords(settings);
    return true;
}

void UnlockStore(CSettings& settings) {
    if (settings.storeLocked != 1) {
        return;  // an open list is already in memory; reading it again would drop changes
    }
    OpenEncryptedStore(settings);
    settings.storeLocked = -1;
}

void DiscardLockedStore(CSettings& settings) {
    if (settings.storeLocked != 1) {
        return;
    }
    settings.storeLocked = -1;
    ClearStoredPasswords(settings);
}

void SetStoreStateFromSettings(CSettings& settings) {
    int state = settings.encryptStoredPasswords != 0 ? 1 : -1;
    settings.storeMode = state;
    settings.storeLocked = state;
}

void LoadStoreAtStartup(CSettings& settings) {
    if (settings.storeMode == -1) {
        LoadPlainStore(settings, settings.formsPath, kLoadAtStartup);
    }
}
