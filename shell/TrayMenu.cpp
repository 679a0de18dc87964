// Building, measuring and drawing the owner-drawn tray menu.
#include "shell/Win.h"

#include "shell/TrayMenu.h"

#include <algorithm>
#include <cstring>

#include "shell/DialogBase.h"

// The menu holds raw pointers to these records as item data, so they must stay alive as long as
// the menu can be measured or drawn.
std::vector<std::unique_ptr<CTrayMenuItem>> theTrayMenuItems;

namespace {

// The gradient's ends, shared by the side band (top to bottom) and the header (left to right).
const COLORREF kBandTop = RGB(30, 30, 136);
const COLORREF kBandBottom = RGB(129, 129, 255);

void FillGradient(HDC dc, const RECT& rect, COLORREF from, COLORREF to, bool vertical) {
    TRIVERTEX vertices[2] = {};
    vertices[0].x = rect.left;
    vertices[0].y = rect.top;
    // COLOR16 channels are 16-bit, so each 8-bit value moves into the high byte: 136 becomes
    // 0x8800.
    vertices[0].Red = static_cast<COLOR16>(GetRValue(from) << 8);
    vertices[0].Green = static_cast<COLOR16>(GetGValue(from) << 8);
    vertices[0].Blue = static_cast<COLOR16>(GetBValue(from) << 8);
    vertices[1].x = rect.right;
    vertices[1].y = rect.bottom;
    vertices[1].Red = static_cast<COLOR16>(GetRValue(to) << 8);
    vertices[1].Green = static_cast<COLOR16>(GetGValue(to) << 8);
    vertices[1].Blue = static_cast<COLOR16>(GetBValue(to) << 8);
    // One rectangle from vertex 0 at the top left to vertex 1 at the bottom right.
    GRADIENT_RECT gradient = {0, 1};
    GradientFill(dc, vertices, 2, &gradient, 1,
                 vertical ? GRADIENT_FILL_RECT_V : GRADIENT_FILL_RECT_H);
}

void FillWithColour(HDC dc, const RECT& rect, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

void FrameWithColour(HDC dc, const RECT& rect, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FrameRect(dc, &rect, brush);
    DeleteObject(brush);
}

void Line(HDC dc, int x1, int y, int x2, COLORREF colour) {
    // A horizontal one-pixel line; LineTo leaves out the end pixel at x2.
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, x1, y, nullptr);
    LineTo(dc, x2, y);
    SelectObject(dc, old);
    DeleteObject(pen);
}

LOGFONTA StockFontDescription() {
    LOGFONTA font = {};
    // Starts from the description of the stock variable font; callers change fields and make their
    // own font from it.
    GetObjectA(GetStockObject(ANSI_VAR_FONT), sizeof(font), &font);
    return font;
}

void DrawBand(HDC dc) {
    // The band runs from below the header to the summed height of all records, in menu
    // coordinates, whichever item is being drawn.
    RECT band = {0, kTrayHeaderHeight, kTrayBandWidth, TrayMenuBottom()};
    FillGradient(dc, band, kBandTop, kBandBottom, true);
    LOGFONTA description = StockFontDescription();
    // 900 tenths of a degree: the text is turned 90 degrees and reads from bottom to top along the
    // band.
    description.lfEscapement = 900;
    description.lfOrientation = 900;
    description.lfItalic = TRUE;
    description.lfHeight = 18;
    std::strcpy(description.lfFaceName, "Tahoma");
    HFONT font = CreateFontIndirectA(&description);
    HGDIOBJ old = SelectObject(dc, font);
    SetTextColor(dc, RGB(255, 255, 255));
    SetBkMode(dc, TRANSPARENT);
    DrawTextA(dc, "  Tarnwick", -1, &band, DT_SINGLELINE | DT_BOTTOM);
    SelectObject(dc, old);
    DeleteObject(font);
}

void DrawHeader(HDC dc, const RECT& rect, const std::string& title) {
    // A horizontal gradient, the title centred in bold white, and then a frame in the darker band
    // colour.
    FillGradient(dc, rect, kBandTop, kBandBottom, false);
    LOGFONTA description = StockFontDescription();
    description.lfWeight = FW_BOLD;
    HFONT font = CreateFontIndirectA(&description);
    HGDIOBJ old = SelectObject(dc, font);
    SetTextColor(dc, RGB(255, 255, 255));
    SetBkMode(dc, TRANSPARENT);
    RECT textRect = rect;
    DrawTextA(dc, title.c_str(), -1, &textRect, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    SelectObject(dc, old);
    DeleteObject(font);
    FrameWithColour(dc, rect, kBandTop);
}

void DrawItemBitmap(HDC dc, int bitmapId, int x, int y) {
    // The bitmap is loaded and freed again on every draw.
    HBITMAP bitmap = LoadBitmapA(ProgramInstance(), MAKEINTRESOURCEA(bitmapId));
    if (bitmap == nullptr) {
        return;
    }
    BITMAP info = {};
    GetObjectA(bitmap, sizeof(info), &info);
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, bitmap);
    // Stretches the whole bitmap into a 20 x 20 cell; pure black pixels are left out, so the
    // colour under the cell shows through.
    TransparentBlt(dc, x, y, kTrayIconWidth, kTrayItemHeight, memory, 0, 0, info.bmWidth,
                   info.bmHeight, RGB(0, 0, 0));
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(bitmap);
}

}  // namespace

// Maps the six tray commands to their bitmaps; any other id gives 0, which BuildOwnerDrawnTrayMenu
// turns into hasIcon false.
int TrayBitmapForCommand(UINT command) {
    switch (command) {
        case ID_TRAY_OPEN:
            return IDB_MENU_OPEN;
        case ID_TRAY_LOCK:
            return IDB_MENU_LOCK;
        case ID_TRAY_ABOUT:
            return IDB_MENU_ABOUT;
        case ID_TRAY_HELP:
            return IDB_MENU_HELP;
        case ID_TRAY_CHECK_VERSION:
            return IDB_MENU_UPDATE;
        case ID_TRAY_EXIT:
            return IDB_MENU_EXIT;
        default:
            return 0;
    }
}

void BuildOwnerDrawnTrayMenu(HMENU popup) {
    auto header = std::make_unique<CTrayMenuItem>();
    header->isHeader = true;
    // The disabled header goes in at position 0, which moves the existing items to positions 1 and
    // up, where the loop below reads them.
    InsertMenuA(popup, 0, MF_BYPOSITION | MF_OWNERDRAW | MF_DISABLED, 0,
                reinterpret_cast<LPCSTR>(header.get()));
    // Moving the unique_ptr keeps the record's address, so the pointer the menu holds stays valid.
    theTrayMenuItems.push_back(std::move(header));

    // Counted after the insert, so the count includes the header and the loop ends at the last
    // existing item.
    int count = GetMenuItemCount(popup);
    for (int position = 1; position < count; ++position) {
        MENUITEMINFOA info = {};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_FTYPE | MIIM_ID;
        GetMenuItemInfoA(popup, static_cast<UINT>(position), TRUE, &info);
        auto record = std::make_unique<CTrayMenuItem>();
        if (info.fType & MFT_SEPARATOR) {
            record->isSeparator = true;
            ModifyMenuA(popup, static_cast<UINT>(position),
                        MF_BYPOSITION | MF_OWNERDRAW | MF_SEPARATOR, 0,
                        reinterpret_cast<LPCSTR>(record.get()));
        } else {
            // GetMenuStringA cuts texts longer than 255 characters.
            char text[256] = {};
            GetMenuStringA(popup, static_cast<UINT>(position), text, sizeof(text), MF_BYPOSITION);
            record->text = text;
            record->iconBitmap = TrayBitmapForCommand(info.wID);
            record->hasIcon = record->iconBitmap != 0;
            // The command id is kept, so choosing the item still sends it; the record's pointer
            // becomes the item data.
            ModifyMenuA(popup, static_cast<UINT>(position), MF_BYPOSITION | MF_OWNERDRAW, info.wID,
                        reinterpret_cast<LPCSTR>(record.get()));
        }
        // Records are added in menu order, so the index in the vector matches the menu position.
        theTrayMenuItems.push_back(std::move(record));
    }
}

void ClearTrayMenuItems() {
    theTrayMenuItems.clear();
}

SIZE TrayMenuItemSize(const CTrayMenuItem& item, int textWidth) {
    SIZE size;
    // Icon plus band plus the text, at least 100 for the text: text of 60 pixels gives 20 + 25 +
    // 100 = 145, text of 130 gives 175.
    size.cx = kTrayIconWidth + kTrayBandWidth + std::max(kTrayMinTextWidth, textWidth);
    if (item.isHeader) {
        size.cy = kTrayHeaderHeight;
    } else if (item.isSeparator) {
        size.cy = kTraySeparatorHeight;
    } else {
        size.cy = kTrayItemHeight;
    }
    return size;
}

int TrayMenuBottom() {
    int bottom = 0;
    for (const auto& item : theTrayMenuItems) {
        // Only the heights count here, so the text width is 0. A header, four items and one
        // separator give 25 + 4 * 20 + 6 = 111.
        bottom += TrayMenuItemSize(*item, 0).cy;
    }
    return bottom;
}

void MeasureTrayMenuItem(MEASUREITEMSTRUCT* measure) {
    const CTrayMenuItem* item = reinterpret_cast<const CTrayMenuItem*>(measure->itemData);
    // An item whose data is 0 is left unmeasured.
    if (item == nullptr) {
        return;
    }
    SIZE text = {0, 0};
    HDC screen = GetDC(nullptr);
    // The text is measured with the device default font on a screen DC.
    HGDIOBJ old = SelectObject(screen, GetStockObject(DEVICE_DEFAULT_FONT));
    GetTextExtentPoint32A(screen, item->text.c_str(), static_cast<int>(item->text.size()), &text);
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    SIZE size = TrayMenuItemSize(*item, text.cx);
    measure->itemWidth = static_cast<UINT>(size.cx);
    measure->itemHeight = static_cast<UINT>(size.cy);
}

void DrawTrayMenuItem(const DRAWITEMSTRUCT* draw, const std::string& title) {
    const CTrayMenuItem* item = reinterpret_cast<const CTrayMenuItem*>(draw->itemData);
    if (item == nullptr) {
        return;
    }
    HDC dc = draw->hDC;
    const RECT& r = draw->rcItem;
    // Fixed offsets from the item's left: body from 26, icon cell 26 to 45, text from 50, and for
    // items with an icon the selection frame from 46, to the right of the cell.
    const RECT body = {r.left + 26, r.top, r.right, r.bottom};
    const RECT cell = {r.left + 26, r.top, r.left + 45, r.bottom};
    const RECT textRect = {r.left + 50, r.top, r.right, r.bottom};
    const RECT frame = item->hasIcon ? RECT{r.left + 46, r.top, r.right, r.bottom} : body;
    const bool selected = (draw->itemState & ODS_SELECTED) != 0;
    // ODA_DRAWENTIRE asks for a full repaint; ODA_SELECT asks only for a change of highlight.
    const bool entire = (draw->itemAction & ODA_DRAWENTIRE) != 0;
    const bool selectionChanged = (draw->itemAction & ODA_SELECT) != 0;
    const COLORREF menu = GetSysColor(COLOR_MENU);

    // SaveDC and RestoreDC undo the text colour and background mode set below.
    int saved = SaveDC(dc);
    if (entire) {
        FillWithColour(dc, body, menu);
        DrawBand(dc);
        if (item->isHeader) {
            // The title comes from the caller and covers the whole item rectangle, band column
            // included.
            DrawHeader(dc, r, title);
        }
        if (item->isSeparator) {
            FillWithColour(dc, body, menu);
            // An etched line at mid-height, dark with a highlight one pixel below: a 6-pixel
            // separator at top 0 gets lines at y 3 and 4.
            int y = r.top + (r.bottom - r.top) / 2;
            Line(dc, r.left + 28, y, r.right - 2, GetSysColor(COLOR_3DDKSHADOW));
            Line(dc, r.left + 28, y + 1, r.right - 2, GetSysColor(COLOR_BTNHIGHLIGHT));
        }
    }

    COLORREF fill = menu;
    COLORREF text = GetSysColor(COLOR_MENUTEXT);
    COLORREF frameColour = menu;
    // The highlight is used only when the item is selected and this draw is a full one or a
    // selection change; any other draw keeps the plain colours.
    if (selected && (entire || selectionChanged)) {
        fill = GetSysColor(COLOR_HIGHLIGHT);
        text = GetSysColor(COLOR_HIGHLIGHTTEXT);
        frameColour = RGB(255, 255, 255);
        if (item->hasIcon) {
            RECT edge = cell;
            // Two edges around the icon cell mark the selected item's bitmap.
            DrawEdge(dc, &edge, EDGE_BUMP, BF_BOTTOM | BF_RIGHT);
            DrawEdge(dc, &edge, EDGE_ETCHED, BF_TOP | BF_LEFT);
        }
    }
    // On deselection the body, frame and icon cell go back to the menu colour, which wipes the old
    // highlight and the cell's edges.
    if (selectionChanged && !selected && !item->isHeader) {
        FillWithColour(dc, body, menu);
        FrameWithColour(dc, frame, menu);
        if (item->hasIcon) {
            FillWithColour(dc, cell, menu);
        }
    }
    // Only normal items get a fill, frame, text and bitmap; disabled items get greyed text.
    if (!item->isHeader && !item->isSeparator) {
        FillWithColour(dc, frame, fill);
        FrameWithColour(dc, frame, frameColour);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, (draw->itemState & ODS_GRAYED) ? GetSysColor(COLOR_GRAYTEXT) : text);
        RECT textBox = textRect;
        DrawTextA(dc, item->text.c_str(), -1, &textBox, DT_SINGLELINE | DT_VCENTER);
        if (item->hasIcon) {
            DrawItemBitmap(dc, item->iconBitmap, r.left + 26, r.top);
        }
    }
    RestoreDC(dc, saved);
}
