#pragma once
// What a screen reader sees of a self-drawn combo: a combo box named by its
// label (or the name given to it), its shown text as the value, expanded or
// collapsed, and its entries as list items.
#include "win/Accessible.h"

class ComboCore;

win::AccessibleObject* MakeComboAccessible(ComboCore& combo);
