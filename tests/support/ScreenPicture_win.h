#pragma once
// Saves what the screen shows in rc as a 24-bit BMP file, for a person to
// look at. Not a check.
#include <windows.h>

#include <string>

void SaveScreenPicture(const RECT& rc, const std::wstring& path);
