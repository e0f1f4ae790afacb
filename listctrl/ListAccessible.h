#pragma once
// What a screen reader sees of the format list and of its header: the rows
// (or the columns) as the children of one accessible object each.
#include "win/Accessible.h"

class CXListCtrl;
class CXHeaderCtrl;

// Rows as list items: their visible texts, selection, focus, their check
// box as the checked state and the default action "Check"/"Uncheck", which
// does what Space does.
win::AccessibleObject* MakeListAccessible(CXListCtrl& list);
// The columns as column headers named by their titles.
win::AccessibleObject* MakeHeaderAccessible(CXHeaderCtrl& header);
