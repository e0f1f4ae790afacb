#pragma once
// The in-cell combo's drop-down: its pop-up, list and scroll bar, the shared
// ones, with the in-cell family's rules (kInCellFamily): a dark frame,
// resizing within 100 pixels beyond its first size, and a press on itself
// passed on to the combo.
#include "combo/DropCore.h"

using CDropWnd = DropWndCore;
using CDropListBox = DropListCore;
using CDropScrollBar = DropScrollBarCore;
