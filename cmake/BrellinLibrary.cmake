# The targets of the product folders.
#
# brellin_add_library(<name> [WIN32] SOURCES <files...> [LIBS <libs...>])
#   A static library with the repository root on its include path, the
#   project's warnings and its own links (public: what it needs, its users
#   need at link time). WIN32: a Win32 library, skipped in the native build.
#
# brellin_add_program(<name> [GUI] SOURCES <files...> [LIBS <libs...>])
#   A shipped Windows program: wide entry point, no debug sections outside
#   Debug builds (Wine maps the whole file at every start). GUI: the window
#   subsystem.
function(brellin_add_library name)
  cmake_parse_arguments(L "WIN32" "" "SOURCES;LIBS" ${ARGN})
  if(L_WIN32 AND NOT WIN32)
    return()
  endif()
  add_library(${name} STATIC ${L_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${BRELLIN_WARNINGS})
  target_link_libraries(${name} PUBLIC ${L_LIBS})
endfunction()

function(brellin_add_program name)
  cmake_parse_arguments(P "GUI" "" "SOURCES;LIBS" ${ARGN})
  if(P_GUI)
    add_executable(${name} WIN32 ${P_SOURCES})
  else()
    add_executable(${name} ${P_SOURCES})
  endif()
  target_compile_options(${name} PRIVATE ${BRELLIN_WARNINGS})
  target_link_libraries(${name} PRIVATE ${P_LIBS})
  target_link_options(${name} PRIVATE -municode $<$<NOT:$<CONFIG:Debug>>:-s>)
endfunction()
