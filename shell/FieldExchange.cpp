// Copies values between dialog controls and the fields of the dialog object.
#include "shell/Win.h"

#include "shell/FieldExchange.h"

#include <cerrno>
#include <cstdlib>

#include "cipher/Wipe.h"

void CFieldList::Text(int id, std::string& field) {
    // Only the field's address is kept, so the field must outlive the list. ReadFields and
    // WriteFields build and drop the list within one call.
    entries_.push_back({Kind::Text, {id}, &field});
}
void CFieldList::Int(int id, std::int32_t& field) {
    entries_.push_back({Kind::Int, {id}, &field});
}
void CFieldList::Check(int id, std::int32_t& field) {
    entries_.push_back({Kind::Check32, {id}, &field});
}
void CFieldList::Check(int id, std::uint8_t& field) {
    entries_.push_back({Kind::Check8, {id}, &field});
}
void CFieldList::Radio(std::initializer_list<int> ids, std::int32_t& field) {
    // The order of ids defines the indices: the first id is 0, the second 1, and so on.
    entries_.push_back({Kind::Radio, ids, &field});
}
void CFieldList::Hotkey(int id, std::uint32_t& field) {
    entries_.push_back({Kind::Hotkey, {id}, &field});
}

bool ParseDecimal(const std::string& text, std::int32_t& value) {
    // Trace for "  -42 ": begin is 2 and end is 5, so number is "-42". digits is 1, the rest are
    // all digits, and value becomes -42.
    std::size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos) {
        return false;
    }
    std::size_t end = text.find_last_not_of(" \t") + 1;
    std::string number = text.substr(begin, end - begin);
    // A lone sign such as "+" leaves digits equal to the size and is rejected. So is "12a",
    // because of its letter.
    std::size_t digits = (number[0] == '-' || number[0] == '+') ? 1 : 0;
    if (digits == number.size() ||
        number.find_first_not_of("0123456789", digits) != std::string::npos) {
        return false;
    }
    errno = 0;
    long long parsed = std::strtoll(number.c_str(), nullptr, 10);
    // "3000000000" parses as a long long but exceeds INT32_MAX, so it is rejected. Values beyond
    // long long set ERANGE.
    if (errno == ERANGE || parsed < INT32_MIN || parsed > INT32_MAX) {
        return false;
    }
    value = static_cast<std::int32_t>(parsed);
    return true;
}

std::string WindowText(HWND window) {
    std::string text;
    int length = GetWindowTextLengthA(window);
    if (length > 0) {
        // Read straight into the result: no second copy of what may be a password.
        text.resize(static_cast<std::size_t>(length) + 1);
        int got = GetWindowTextA(window, &text[0], length + 1);
        // The copy can be shorter than the reported length, so the string is trimmed to what was
        // copied. A failed call (0) yields an empty string.
        text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    }
    return text;
}

namespace {

bool ButtonChecked(HWND dialog, int id) {
    return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

void SetButtonChecked(HWND dialog, int id, bool on) {
    CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED);
}

}  // namespace

void CFieldList::Read(HWND dialog) const {
    for (const CEntry& entry : entries_) {
        HWND control = GetDlgItem(dialog, entry.ids[0]);
        switch (entry.kind) {
            case Kind::Text: {
                // The old value may be a password: wipe it rather than leave it to the heap.
                std::string text = WindowText(control);
                static_cast<std::string*>(entry.field)->swap(text);
                SecureWipe(text);
                break;
            }
            case Kind::Int: {
                std::int32_t value = 0;
                // For example "12a": the field becomes 0 and the control is rewritten to "0".
                if (!ParseDecimal(WindowText(control), value)) {
                    value = 0;
                    SetWindowTextA(control, "0");
                }
                *static_cast<std::int32_t*>(entry.field) = value;
                break;
            }
            case Kind::Check32:
                *static_cast<std::int32_t*>(entry.field) =
                    ButtonChecked(dialog, entry.ids[0]) ? 1 : 0;
                break;
            case Kind::Check8:
                *static_cast<std::uint8_t*>(entry.field) =
                    ButtonChecked(dialog, entry.ids[0]) ? 1 : 0;
                break;
            case Kind::Radio: {
                // The first checked button wins; when none is checked, the field stays at -1.
                std::int32_t index = -1;
                for (std::size_t i = 0; i < entry.ids.size(); ++i) {
                    if (ButtonChecked(dialog, entry.ids[i])) {
                        index = static_cast<std::int32_t>(i);
                        break;
                    }
                }
                *static_cast<std::int32_t*>(entry.field) = index;
                break;
            }
            case Kind::Hotkey: {
                // The control answers with the key in the low byte and the modifiers above it.
                WORD value = LOWORD(SendMessageA(control, HKM_GETHOTKEY, 0, 0));
                *static_cast<std::uint32_t*>(entry.field) =
                    (static_cast<std::uint32_t>(LOBYTE(value)) << 16) | HIBYTE(value);
                break;
            }
        }
    }
}

void CFieldList::Write(HWND dialog) const {
    for (const CEntry& entry : entries_) {
        HWND control = GetDlgItem(dialog, entry.ids[0]);
        switch (entry.kind) {
            case Kind::Text:
                SetWindowTextA(control, static_cast<std::string*>(entry.field)->c_str());
                break;
            case Kind::Int:
                SetWindowTextA(control,
                               std::to_string(*static_cast<std::int32_t*>(entry.field)).c_str());
                break;
            case Kind::Check32:
                SetButtonChecked(dialog, entry.ids[0],
                                 *static_cast<std::int32_t*>(entry.field) != 0);
                break;
            case Kind::Check8:
                SetButtonChecked(dialog, entry.ids[0],
                                 *static_cast<std::uint8_t*>(entry.field) != 0);
                break;
            case Kind::Radio: {
                std::int32_t index = *static_cast<std::int32_t*>(entry.field);
                // Every button in the group is set. An index of -1, or one beyond the group,
                // leaves them all unchecked.
                for (std::size_t i = 0; i < entry.ids.size(); ++i) {
                    SetButtonChecked(dialog, entry.ids[i], static_cast<std::int32_t>(i) == index);
                }
                break;
            }
            case Kind::Hotkey: {
                std::uint32_t value = *static_cast<std::uint32_t*>(entry.field);
                // The reverse of Read: 0x004B0002 becomes MAKEWORD(0x4B, 0x02), which is 0x024B.
                SendMessageA(control, HKM_SETHOTKEY, MAKEWORD((value >> 16) & 0xff, value & 0xff),
                             0);
                break;
            }
        }
    }
}
