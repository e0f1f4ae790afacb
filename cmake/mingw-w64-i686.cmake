# The 32-bit Windows build: the same as cmake/mingw-w64.cmake for i686.
set(BRELLIN_MINGW_TRIPLE i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
