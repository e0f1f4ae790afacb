#pragma once
// The icon-set combo's drop-down: its pop-up, list and scroll bar, the shared
// ones, with the icon-set family's rules (kIconSetFamily).
#include "combo/DropCore.h"

using CAdvDropWnd = DropWndCore;
using CAdvDropListBox = DropListCore;
using CAdvDropScrollBar = DropScrollBarCore;
