// Resource ids shared by the program and its .rc files (plain #defines, so
// that windres reads them too).
#pragma once

// Icons. Their order is the icon index in the executable: 0, 1, 2.
#define IDI_BRELLIN 128
#define IDI_FLASH_PLAYER 129
#define IDI_MEDIA_PLAYER 130

// The association page in its three layouts.
#define IDD_ASSOC_PAGE_SC 131 // Simplified Chinese
#define IDD_ASSOC_PAGE_EN 194 // English
#define IDD_ASSOC_PAGE_TC 210 // Traditional Chinese

#define IDC_FORMAT_LIST 1006
#define IDC_ADD 1007
#define IDC_ALL 1008
#define IDC_NONE 1009
#define IDC_VIDEO 1010
#define IDC_DELETE 1011
#define IDC_ASSOCIATE 1012
#define IDC_RIGHTMENU_OPEN 1109
#define IDC_RIGHTMENU_PLAY 1110
#define IDC_DSHOW_TO_MPC 1111
#define IDC_ICONSET 1151

#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif
