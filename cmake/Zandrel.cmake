# Shared build helpers.

include(${CMAKE_CURRENT_LIST_DIR}/ZandrelLayout.cmake)

# The game patches of src/: every source there with a line ZANDREL_PATCHES_FOR(<library constant>)
# (src/patch_support.h) is built into that script library, and into nothing else. OUT gets the
# sources of LIBRARY; with LIBRARY "*", every patch source (the host leaves them out). CMake runs
# again when a source of src/ changes, so that a declaration added or moved takes effect.
function(zandrel_patch_sources out library)
  file(GLOB candidates CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/*.cpp)
  set(found)
  foreach(source ${candidates})
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
    file(STRINGS ${source} declarations REGEX "^ZANDREL_PATCHES_FOR\\(([A-Za-z0-9_]+)\\)")
    foreach(declaration ${declarations})
      string(REGEX REPLACE "^ZANDREL_PATCHES_FOR\\(([A-Za-z0-9_]+)\\).*" "\\1" declared
             "${declaration}")
      if(library STREQUAL "*" OR declared STREQUAL library)
        list(APPEND found ${source})
      endif()
    endforeach()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# A module library: a shared library named exactly as the runtime loads it (<name>.so, no "lib"
# prefix), placed beside the executable. Its image description and its two exports are made from
# the module's one function list, FUNCTIONS (an X-macro file of FN_* lines, see
# script/function_list.h). Its class descriptions come from its class list, CLASSES (CLASS_* lines,
# see script/class_list.h; by default classes.inc beside the function list, when there is one).
#
#   zandrel_module_library(<target> LIBRARY <constant> HEADERS <files...>
#                          FUNCTIONS <file> [CLASSES <file>] [SOURCES ...])
#       a script library: LIBRARY names its script::Library constant (script/library.h), which
#       places its image, table and stubs; the module image includes HEADERS (its library.h and
#       class headers, which declare what the lists name) and checks the list at compile time.
#   zandrel_module_library(<target> CODE_BASE <hex> CODE_SIZE <hex> IMAGE_BASE <hex>
#                          IMAGE_SIZE <hex> FUNCTIONS <file> [FUNCTIONS_HEADER <file>]
#                          [CLASSES <file>] [SOURCES ...])
#       a platform module, whose header FUNCTIONS_HEADER declares its functions.
function(zandrel_module_library target)
  cmake_parse_arguments(M ""
                        "LIBRARY;CODE_BASE;CODE_SIZE;IMAGE_BASE;IMAGE_SIZE;FUNCTIONS;FUNCTIONS_HEADER;CLASSES"
                        "SOURCES;HEADERS" ${ARGN})
  get_filename_component(M_FUNCTIONS ${M_FUNCTIONS} ABSOLUTE)
  get_filename_component(functions_dir ${M_FUNCTIONS} DIRECTORY)
  if(M_CLASSES)
    get_filename_component(M_CLASSES ${M_CLASSES} ABSOLUTE)
  elseif(EXISTS ${functions_dir}/classes.inc)
    set(M_CLASSES ${functions_dir}/classes.inc)
  else()
    set(M_CLASSES ${CMAKE_CURRENT_BINARY_DIR}/${target}_no_classes.inc)
    file(CONFIGURE OUTPUT ${M_CLASSES} CONTENT "// This module defines no classes.\n")
  endif()
  set(headers ${M_HEADERS})
  if(M_FUNCTIONS_HEADER)
    list(APPEND headers ${M_FUNCTIONS_HEADER})
  endif()
  set(M_INCLUDE_HEADERS "")
  foreach(header ${headers})
    get_filename_component(header ${header} ABSOLUTE)
    string(APPEND M_INCLUDE_HEADERS "#include \"${header}\"\n")
  endforeach()
  # The bodies and entries of the listed functions: a script library compiles them per fragment
  # of its list, beside the fragment's class header (<stem>.functions.inc and <stem>.h), so that a
  # change to one class's list lines recompiles that class's bodies alone; a platform module
  # compiles them in the module image.
  set(bodies_sources)
  if(M_LIBRARY)
    set(M_BODIES "// The bodies and entries of the functions are compiled per fragment of the list.\n")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${M_FUNCTIONS})
    # The layout rule places the list's blocks and methods (ZandrelLayout.cmake); every
    # expansion of a fragment goes through its layout file, and the module image through the
    # layout folder's copy of the list.
    get_filename_component(library_dir_name ${functions_dir} NAME)
    set(layout_dir ${CMAKE_BINARY_DIR}/layout/${library_dir_name})
    zandrel_layout(${functions_dir} ${M_FUNCTIONS} ${layout_dir}
                   ${CMAKE_BINARY_DIR}/layout/${library_dir_name}.md)
    set(listed_functions ${M_FUNCTIONS})
    set(M_FUNCTIONS ${layout_dir}/functions.inc)
    file(STRINGS ${listed_functions} fragment_lines REGEX "^#include \"[A-Za-z0-9_/]+\\.functions\\.inc\"")
    foreach(line ${fragment_lines})
      string(REGEX REPLACE "^#include \"([A-Za-z0-9_/]+)\\.functions\\.inc\".*" "\\1" stem "${line}")
      set(M_FRAGMENT ${layout_dir}/${stem}.functions.inc)
      set(M_FRAGMENT_HEADER ${functions_dir}/${stem}.h)
      if(NOT EXISTS ${M_FRAGMENT_HEADER})
        message(FATAL_ERROR "${listed_functions}: the fragment ${stem}.functions.inc has no header ${stem}.h")
      endif()
      string(REPLACE "/" "_" bodies_stem "${stem}")
      set(bodies ${CMAKE_CURRENT_BINARY_DIR}/${target}_${bodies_stem}_bodies.cpp)
      configure_file(${PROJECT_SOURCE_DIR}/cmake/fragment_bodies.cpp.in ${bodies} @ONLY)
      set_source_files_properties(${bodies} PROPERTIES OBJECT_DEPENDS
                                  "${M_FRAGMENT};${functions_dir}/${stem}.functions.inc")
      list(APPEND bodies_sources ${bodies})
    endforeach()
  else()
    set(M_BODIES "// Bodies (__imp__sub_X) and entries (sub_X) of every function of the list.
#define FN_DEFINE_BODIES
#include \"script/function_list_expand.h\"
#include \"${M_FUNCTIONS}\"
#include \"script/function_list_end.h\"
")
  endif()
  set(generated ${CMAKE_CURRENT_BINARY_DIR}/${target}_module_image.cpp)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/module_image.cpp.in ${generated} @ONLY)
  add_library(${target} SHARED ${generated} ${bodies_sources} ${M_SOURCES})
  set_target_properties(${target} PROPERTIES PREFIX "" CXX_VISIBILITY_PRESET hidden
                                             VISIBILITY_INLINES_HIDDEN ON)
  # The module image is compiled again when a list or one of the fragments it includes changes
  # (the compiler's dependency file names the fragments).
  set_source_files_properties(${generated} PROPERTIES OBJECT_DEPENDS "${M_FUNCTIONS};${M_CLASSES}")
  if(M_LIBRARY)
    # The layout folder before every other, so that a fragment is found as its layout file.
    target_include_directories(${target} BEFORE PRIVATE ${layout_dir})
  endif()
  target_link_libraries(${target} PRIVATE rexruntime zandrel_script)
  if(M_LIBRARY)
    target_compile_definitions(${target} PRIVATE ZANDREL_LIBRARY=${M_LIBRARY})
    # Every function a script library defines is declared first: a typed method by its list line,
    # so that a definition that does not match its line is an error.
    target_compile_options(${target} PRIVATE -Wmissing-declarations)
  endif()
  set_property(GLOBAL APPEND PROPERTY ZANDREL_MODULE_LIBRARIES ${target})
endfunction()

# A script library: library.h (whose script::Library constant LIBRARY names), and for each class a
# header, one or more sources and two list fragments (functions.inc and classes.inc include the
# fragments in order, by their paths from the library's folder, which is the include root).
# Every header and source of its folder (DIR, by default the current source folder) and of its
# area sub-folders is part of it; SOURCES adds more (the game patches of src/), INCLUDES further include
# folders.
#
# The build's layout of the library (ZandrelLayout.cmake) lies in <build>/layout/<folder name>/,
# which every other user of the library's headers puts before the library's folder on its
# include path. With MAP (a file under docs/), the test LayoutMap.<folder
# name> compares the map the build derives with that committed copy, and the target
# zandrel_layout_maps copies the derived map there.
#
#   zandrel_script_library(<target> <constant> [DIR <folder>] [MAP <file>] [SOURCES ...]
#                          [INCLUDES ...])
function(zandrel_script_library target library)
  cmake_parse_arguments(S "" "DIR;MAP" "SOURCES;INCLUDES" ${ARGN})
  if(NOT S_DIR)
    set(S_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${S_DIR}/*.h)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${S_DIR}/*.cpp)
  zandrel_module_library(${target}
    LIBRARY ${library}
    HEADERS ${headers}
    FUNCTIONS ${S_DIR}/functions.inc
    SOURCES ${sources} ${S_SOURCES})
  target_include_directories(${target} PRIVATE ${S_DIR} ${PROJECT_SOURCE_DIR}/generated ${S_INCLUDES})
  target_link_libraries(${target} PRIVATE zandrel_managed_api)
  if(S_MAP)
    get_filename_component(name ${S_DIR} NAME)
    # The test is added with the others (tests/CMakeLists.txt), where testing is enabled.
    set_property(GLOBAL APPEND PROPERTY ZANDREL_LAYOUT_MAPS "${name}=${S_MAP}")
    add_custom_target(zandrel_layout_map_${name}
                      COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_BINARY_DIR}/layout/${name}.md ${S_MAP})
    if(NOT TARGET zandrel_layout_maps)
      add_custom_target(zandrel_layout_maps)
    endif()
    add_dependencies(zandrel_layout_maps zandrel_layout_map_${name})
  endif()
endfunction()
