// Field exchange: one list of (control id, field) pairs per dialog, copied in either direction
// ("read the fields": controls to fields; "write the fields": fields to controls).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "shell/Win.h"

class CFieldList {
public:
    // Edit text, 8-bit.
    void Text(int id, std::string& field);
    // Decimal text; a text that is not a number reads as 0 and the control is rewritten "0".
    void Int(int id, std::int32_t& field);
    // Check box or single radio button: 1 checked, 0 not.
    void Check(int id, std::int32_t& field);
    void Check(int id, std::uint8_t& field);
    // A group of radio buttons: the index of the checked one in ids, -1 when none is checked.
    void Radio(std::initializer_list<int> ids, std::int32_t& field);
    // Hotkey control: virtual-key code in the high 16 bits, hotkey-control modifier flags in the
    // low 16 bits (the form the settings keep).
    void Hotkey(int id, std::uint32_t& field);

    void Read(HWND dialog) const;
    void Write(HWND dialog) const;

private:
    enum class Kind { Text, Int, Check32, Check8, Radio, Hotkey };
    struct CEntry {
        Kind kind;
        std::vector<int> ids;
        void* field;
    };
    std::vector<CEntry> entries_;
};

// Parses a whole text as a decimal int32 (optional blanks around it, optional sign); false for
// anything else, including values out of range.
bool ParseDecimal(const std::string& text, std::int32_t& value);

// The text of a window, 8-bit.
std::string WindowText(HWND window);
