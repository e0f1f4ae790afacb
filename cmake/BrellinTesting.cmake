# GoogleTest: the installed package where it was built for this target (a
# native build without sanitizers), else its sources, built for whichever
# target we compile for (mingw-w64; the sanitizer build, whose checks must
# cover the test framework's containers too).
set(BRELLIN_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH
    "GoogleTest's sources, built when no installed GoogleTest fits this build")
if(NOT CMAKE_CROSSCOMPILING AND NOT BRELLIN_SANITIZE)
  find_package(GTest CONFIG QUIET)
endif()
if(NOT TARGET GTest::gtest OR NOT TARGET GTest::gmock)
  if(NOT EXISTS ${BRELLIN_GTEST_SOURCE_DIR}/CMakeLists.txt)
    message(FATAL_ERROR "No GoogleTest for this build: install Debian's googletest "
                        "(scripts/install-prereqs.sh) or set BRELLIN_GTEST_SOURCE_DIR")
  endif()
  set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  add_subdirectory(${BRELLIN_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
endif()

# GUI tests share the virtual display and Wine's registry of their prefix, so
# they run one at a time; each prefix (of each build tree) has its own lock, so
# that the GUI tests of two trees, or of a tree's two prefixes, run side by side.
string(MAKE_C_IDENTIFIER "display_${CMAKE_BINARY_DIR}" BRELLIN_DISPLAY_LOCK)
set(BRELLIN_DISPLAY_LOCK_144 ${BRELLIN_DISPLAY_LOCK}_144)

# brellin_add_test(NAME <name> SOURCES <files...> [LIBS <libs...>] [GUI])
# One executable is one ctest test.
function(brellin_add_test)
  cmake_parse_arguments(T "GUI" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_options(${T_NAME} PRIVATE ${BRELLIN_WARNINGS})
  # Cross-compiled, ctest starts it through CMAKE_CROSSCOMPILING_EMULATOR (Wine).
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  if(WIN32)
    set_tests_properties(${T_NAME} PROPERTIES LABELS "wine" TIMEOUT 900)
  else()
    set_tests_properties(${T_NAME} PROPERTIES LABELS "native" TIMEOUT 300)
  endif()
  if(T_GUI)
    set_tests_properties(${T_NAME} PROPERTIES RESOURCE_LOCK ${BRELLIN_DISPLAY_LOCK} LABELS "wine;gui")
  endif()
endfunction()
