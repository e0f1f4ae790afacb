# Cross-compiles the Windows build with mingw-w64 (posix threads, for std::mutex).
# Every .exe is linked statically so that it runs without DLLs beside it.
# 64-bit by default; cmake/mingw-w64-i686.cmake sets BRELLIN_MINGW_TRIPLE for
# the 32-bit build.
set(CMAKE_SYSTEM_NAME Windows)

if(NOT BRELLIN_MINGW_TRIPLE)
  set(BRELLIN_MINGW_TRIPLE x86_64-w64-mingw32)
endif()
set(triple ${BRELLIN_MINGW_TRIPLE})
if(triple MATCHES "^i686")
  set(CMAKE_SYSTEM_PROCESSOR x86)
else()
  set(CMAKE_SYSTEM_PROCESSOR x86_64)
endif()
set(CMAKE_C_COMPILER   ${triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triple}-g++-posix)
set(CMAKE_RC_COMPILER  ${triple}-windres)
set(CMAKE_AR           /usr/bin/${triple}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB       /usr/bin/${triple}-ranlib CACHE FILEPATH "")

set(CMAKE_FIND_ROOT_PATH /usr/${triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT    "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_RC_FLAGS_INIT "-c 65001")

# ctest runs the Windows programs through Wine, in a prefix of this build tree;
# the 32-bit build's prefix is a 32-bit one.
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run.sh;${CMAKE_BINARY_DIR}/wineprefix")
if(CMAKE_SYSTEM_PROCESSOR STREQUAL "x86")
  list(PREPEND CMAKE_CROSSCOMPILING_EMULATOR env WINEARCH=win32)
endif()
