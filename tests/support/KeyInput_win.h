#pragma once
// Real key strokes (SendInput): they go to whichever window has the keyboard
// focus, through the input queue and the message loop, as the user's do.
#include <windows.h>

#include <initializer_list>

// Presses and releases vk with the given modifier keys held (VK_SHIFT,
// VK_CONTROL, ...).
void TypeKey(UINT vk, std::initializer_list<UINT> modifiers = {});
// Types the characters of text (letters, digits and '.').
void TypeText(const wchar_t* text);
