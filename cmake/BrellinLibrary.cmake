# The targets of the product folders.
#
# brellin_add_library(<name> [WIN32] SOURCES <files...> [LIBS <libs...>] [HEADERS <folders...>])
#   A static library with the project's warnings and its own links (public:
#   what it needs, its users need at link time). WIN32: a Win32 library,
#   skipped in the native build. Its include path is the layout's: its own
#   folder, the folders of the brellin libraries it links and of theirs, and
#   HEADERS (folders of headers it uses without linking them, such as res),
#   each as a link in a folder of its own in the build tree
#   (layout/<name>/<folder>), so that `#include "other/File.h"` of any other
#   folder fails to compile.
#
# brellin_add_program(<name> [GUI] SOURCES <files...> [LIBS <libs...>] [HEADERS <folders...>])
#   A shipped Windows program, with the same include path as a library of
#   its folder: wide entry point, no debug sections outside Debug builds
#   (Wine maps the whole file at every start). GUI: the window subsystem.

# Sets <name>'s include path to its folder, HEADERS and what its brellin
# LIBS may include, and records that for the libraries that link it.
function(brellin_layout_includes name libs headers)
  file(RELATIVE_PATH own ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set(folders ${own} ${headers})
  foreach(lib ${libs})
    if(TARGET ${lib})
      get_target_property(theirs ${lib} BRELLIN_FOLDERS)
      if(theirs)
        list(APPEND folders ${theirs})
      endif()
    endif()
  endforeach()
  list(REMOVE_DUPLICATES folders)
  list(SORT folders)
  set(dir ${CMAKE_BINARY_DIR}/layout/${name})
  file(REMOVE_RECURSE ${dir})
  file(MAKE_DIRECTORY ${dir})
  foreach(folder ${folders})
    get_filename_component(parent ${dir}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${dir}/${folder} SYMBOLIC)
  endforeach()
  target_include_directories(${name} PRIVATE ${dir})
  set_target_properties(${name} PROPERTIES BRELLIN_FOLDERS "${folders}")
endfunction()

function(brellin_add_library name)
  cmake_parse_arguments(L "WIN32" "" "SOURCES;LIBS;HEADERS" ${ARGN})
  if(L_WIN32 AND NOT WIN32)
    return()
  endif()
  add_library(${name} STATIC ${L_SOURCES})
  brellin_layout_includes(${name} "${L_LIBS}" "${L_HEADERS}")
  target_compile_options(${name} PRIVATE ${BRELLIN_WARNINGS})
  target_link_libraries(${name} PUBLIC ${L_LIBS})
endfunction()

function(brellin_add_program name)
  cmake_parse_arguments(P "GUI" "" "SOURCES;LIBS;HEADERS" ${ARGN})
  if(P_GUI)
    add_executable(${name} WIN32 ${P_SOURCES})
  else()
    add_executable(${name} ${P_SOURCES})
  endif()
  brellin_layout_includes(${name} "${P_LIBS}" "${P_HEADERS}")
  target_compile_options(${name} PRIVATE ${BRELLIN_WARNINGS})
  target_link_libraries(${name} PRIVATE ${P_LIBS})
  target_link_options(${name} PRIVATE -municode $<$<NOT:$<CONFIG:Debug>>:-s>)
endfunction()
