// The owner-drawn tray menu: a header band with the title, a gradient band down the left edge
// with the maker's name, items with bitmaps, and etched separators.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "shell/Win.h"

struct CTrayMenuItem {
    bool isHeader = false;
    std::string text;
    bool hasIcon = false;
    int iconBitmap = 0;  // bitmap resource, drawn in a 20 x 20 cell
    bool isSeparator = false;
};

// One record per menu position, alive while the menu is; the exit sequence empties it.
extern std::vector<std::unique_ptr<CTrayMenuItem>> theTrayMenuItems;

// Menu metrics in pixels.
const int kTrayHeaderHeight = 25;
const int kTrayItemHeight = 20;
const int kTraySeparatorHeight = 6;
const int kTrayBandWidth = 25;
const int kTrayIconWidth = 20;
const int kTrayMinTextWidth = 100;

// The bitmap of a tray command; 0 for none.
int TrayBitmapForCommand(UINT command);

// Inserts the header and makes every item of popup owner-drawn with its record.
void BuildOwnerDrawnTrayMenu(HMENU popup);
void ClearTrayMenuItems();

// Size of an item whose text is textWidth pixels wide.
SIZE TrayMenuItemSize(const CTrayMenuItem& item, int textWidth);
// The bottom of the band: the sum of the heights of all items.
int TrayMenuBottom();

void MeasureTrayMenuItem(MEASUREITEMSTRUCT* measure);
void DrawTrayMenuItem(const DRAWITEMSTRUCT* draw, const std::string& title);
