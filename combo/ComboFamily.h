#pragma once
// What makes one combo family differ from the other: a few constants and the
// key rules, read by ComboCore and its drop-down. Each family has one of
// these (kIconSetFamily in iconset/, kInCellFamily in listctrl/).
#include <windows.h>

#include <cstddef>
#include <memory>
#include <string>

struct ComboItem;

// What a key does while the combo has the focus.
enum class ComboKeyAction : unsigned char {
    Toggle,          // open or close the drop-down
    Previous,        // the entry above (in the open list, or the choice)
    Next,
    PageUp,          // a page of the open list, or ten entries of the choice
    PageDown,
    Choose,          // take the open list's row; closed: left to the dialog
    ChooseAndClose,  // the same, then the close message, which completes the edit
    Close,           // close the open list; always consumed
    CloseOrEscape,   // close the open list, or else OnEscape and pass the key on
};

struct ComboKeyRule {
    UINT key;
    ComboKeyAction action;
};

// How wide the drop-down opens, from the widest text (plus scroll bar and 8),
// the combo's width and the list's first width.
enum class DropWidthRule : unsigned char {
    ComboUnlessTextsWider, // the combo's width unless the texts need more than the list has
    WiderOfTextsAndCombo,
};

struct ComboFamily {
    const wchar_t* className;
    // The family's entry for a text; null: a plain ComboItem.
    std::unique_ptr<ComboItem> (*newItem)(const std::wstring& text);
    // The shown text's rectangle inside the client area: left and top from its
    // edges, right from the button's left edge, bottom from the bottom edge (96 DPI).
    RECT textInset;
    // The selected entry's text is shown over a text set without a selection.
    bool selectionWinsOverText;
    // SetCurSel on an empty list stores the index (shown once entries come).
    bool keepsSelectionWhileEmpty;
    // Up, Down and the wheel start from the first entry while nothing is chosen.
    bool movesFromFirstWhenNone;
    // System colour of the drop-down's one-pixel frame; -1: the system's border.
    int dropFrameColor;
    DropWidthRule widthRule;
    // The drop-down may be resized up to its first size plus this many pixels
    // (96 DPI) each way; 0: no upper limit.
    int resizeLimit;
    // A press inside the drop-down but outside the grip also goes to the combo.
    bool pressInsideGoesToCombo;
    // The list is redrawn at once when a resizing drag ends.
    bool redrawsListAfterResize;
    // A typed character chooses the next entry that starts with it (without
    // regard to case, wrapping round), as in the system's drop-down lists.
    bool choosesByFirstCharacter;
    const ComboKeyRule* keys;
    std::size_t keyCount;
};
