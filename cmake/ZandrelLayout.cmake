# The layout rule of a script library: which table slots each class's block takes and which guest
# address each of its methods lies at, derived from the library's function list at configure
# time.
#
# A fragment's lines come in two forms (script/function_list.h):
#   FN_BLOCK(Tag, 0x30)                     a block of 0x30 slots, placed by the rule
#   FN_BLOCK(Tag, 0x640, 0x30)              a block pinned at slot 0x640
#   FN_METHOD(Tag_Method, "name", sig)      a method at an address the rule gives
#   FN_METHOD(880A1C60, Tag_Method, ...)    a method pinned at its address
# and every line that gives an address or a slot number (FN_PATCHED, FN_TWIN, FN_REPLACED,
# FN_RAW, FN_STUB_AT, FN_PATCHED_STUB_AT, FN_STUB_IN, FN_SLOT_AT) is pinned as it stands.
#
# The rule, in the order of the list (functions.inc and the lines of each fragment):
#   - slots: each placed block takes the next free run of its size after the placed block before
#     it (the first from slot 0x010). Not free: pinned blocks (a list's own FN_BLOCK lines
#     reserve slots no class may take), fixed slots, and the slots whose call stub (0x10 bytes at
#     stub_base + 0x10 * slot) would share a byte with a pinned function.
#   - addresses: each fragment with placed methods takes the next free range after the range
#     before it (the first from code_base + 0x1000), of its placed methods' count rounded up to
#     a multiple of 8, one method every 0x80 bytes; its methods take the range's addresses in the
#     order they stand. Not free: from 0x100 bytes before each pinned function to 0x400 bytes
#     after it (its code and its call sites' return addresses, which no other method's call
#     sites may repeat), and everything from stub_base up.
# The rule writes, for each fragment, a layout file of the same name under <build>/layout/<dir>/
# that defines the assigned values and includes the fragment; the layout folder comes first on
# the include path, so every expansion of a fragment sees its values. It also writes the map of
# the library (class, slot block, address range) that docs/ keeps; a test compares the two.

set(ZANDREL_LAYOUT_FIRST_SLOT 0x10)
set(ZANDREL_LAYOUT_CODE_START 0x1000)
set(ZANDREL_LAYOUT_METHOD_SPACING 0x80)
set(ZANDREL_LAYOUT_METHOD_ROUNDING 8)
set(ZANDREL_LAYOUT_PINNED_BEFORE 0x100)
set(ZANDREL_LAYOUT_PINNED_KEEP 0x400)
set(ZANDREL_LAYOUT_STUB_SIZE 0x10)

function(zandrel_layout_hex out value)
  math(EXPR v "${value}" OUTPUT_FORMAT HEXADECIMAL)
  string(SUBSTRING "${v}" 2 -1 digits)
  string(TOUPPER "${digits}" digits)
  set(${out} "0x${digits}" PARENT_SCOPE)
endfunction()

function(zandrel_layout_address out value)
  math(EXPR v "${value}" OUTPUT_FORMAT HEXADECIMAL)
  string(SUBSTRING "${v}" 2 -1 digits)
  string(TOUPPER "${digits}" digits)
  string(LENGTH "${digits}" n)
  while(n LESS 8)
    string(PREPEND digits "0")
    math(EXPR n "${n} + 1")
  endwhile()
  set(${out} "${digits}" PARENT_SCOPE)
endfunction()

# The lowest start >= FROM, on the grid of STEP from FROM, of a run [start, start + SIZE) that
# meets none of the intervals ("first:end" with end excluded) and ends at or before LIMIT.
function(zandrel_layout_place out from size step limit intervals)
  set(start ${from})
  set(moved TRUE)
  while(moved)
    set(moved FALSE)
    math(EXPR end "${start} + ${size}")
    foreach(interval ${intervals})
      string(REPLACE ":" ";" pair "${interval}")
      list(GET pair 0 first)
      list(GET pair 1 last)
      if(first LESS end AND start LESS last)
        # Move to the first grid point at or after the interval's end.
        math(EXPR start "${from} + ((${last} - ${from} + ${step} - 1) / ${step}) * ${step}")
        set(moved TRUE)
        break()
      endif()
    endforeach()
  endwhile()
  math(EXPR end "${start} + ${size}")
  if(end GREATER limit)
    set(${out} "" PARENT_SCOPE)
  else()
    set(${out} ${start} PARENT_SCOPE)
  endif()
endfunction()

# Writes FILE with CONTENT unless it holds that already (so that nothing that reads it rebuilds).
function(zandrel_layout_write file content)
  if(EXISTS ${file})
    file(READ ${file} old)
    if(old STREQUAL content)
      return()
    endif()
  endif()
  file(WRITE ${file} "${content}")
endfunction()

# zandrel_layout(<library folder> <functions.inc> <layout folder> <map file>): applies the rule
# to the list and writes the layout files and the map. The library's place comes from its
# library.h (code_base, code_size, table_slots, stub_base).
function(zandrel_layout dir list out map)
  file(READ ${dir}/library.h library_text)
  foreach(field code_base code_size table_slots stub_base)
    if(NOT library_text MATCHES "\\.${field} = (0x[0-9A-Fa-f]+)")
      message(FATAL_ERROR "${dir}/library.h: no .${field} = 0x... in its script::Library")
    endif()
    set(${field}_text ${CMAKE_MATCH_1})
    math(EXPR ${field} "${CMAKE_MATCH_1}")
  endforeach()
  math(EXPR code_end "${code_base} + ${code_size}")

  # The list's fragments, in order, and its own lines.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${list} ${dir}/library.h)
  file(STRINGS ${list} list_lines REGEX "^(#include \"[A-Za-z0-9_/]+\\.functions\\.inc\"|FN_)")
  set(fragments)
  foreach(line ${list_lines})
    if(line MATCHES "^#include \"([A-Za-z0-9_/]+\\.functions\\.inc)\"")
      list(APPEND fragments ${CMAKE_MATCH_1})
    endif()
  endforeach()

  # First pass: what is pinned.
  set(slot_taken)     # slot intervals no placed block may take
  set(code_taken)     # address intervals no placed method may take
  list(APPEND code_taken "${stub_base}:${code_end}")
  set(pinned_lines)   # the map's list of pinned functions and fixed slots
  foreach(fragment "" ${fragments})
    if(fragment STREQUAL "")
      set(path ${list})
      set(lines ${list_lines})
    else()
      set(path ${dir}/${fragment})
      set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${path})
      file(STRINGS ${path} lines REGEX "^FN_")
      set(lines_${fragment} ${lines})
    endif()
    foreach(line ${lines})
      if(line MATCHES "^FN_(METHOD|PATCHED|TWIN|REPLACED|RAW|STUB_AT|PATCHED_STUB_AT|STUB_IN)\\(([0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F]), *([^,)]+)")
        set(kind ${CMAKE_MATCH_1})
        set(digits ${CMAKE_MATCH_2})
        math(EXPR address "0x${digits}")
        set(what ${CMAKE_MATCH_3})
        if(address LESS stub_base)
          math(EXPR keep_first "${address} - ${ZANDREL_LAYOUT_PINNED_BEFORE}")
          math(EXPR keep_end "${address} + ${ZANDREL_LAYOUT_PINNED_KEEP}")
          list(APPEND code_taken "${keep_first}:${keep_end}")
        else()
          # The slots whose stubs share a byte with this function's first 0x10 bytes.
          math(EXPR first "(${address} - ${stub_base}) / ${ZANDREL_LAYOUT_STUB_SIZE}")
          math(EXPR last "(${address} + ${ZANDREL_LAYOUT_STUB_SIZE} - 1 - ${stub_base}) / ${ZANDREL_LAYOUT_STUB_SIZE} + 1")
          list(APPEND slot_taken "${first}:${last}")
        endif()
        if(kind STREQUAL "STUB_IN")
          math(EXPR slot "${what}")
          math(EXPR slot_end "${slot} + 1")
          list(APPEND slot_taken "${slot}:${slot_end}")
        endif()
        string(REGEX REPLACE "\\.functions\\.inc$" "" class_name "${fragment}")
        if(class_name STREQUAL "")
          set(class_name "(the list)")
        endif()
        list(APPEND pinned_lines "| ${class_name} | FN_${kind} | ${digits} | ${what} |")
      elseif(line MATCHES "^FN_SLOT_AT\\((0x[0-9A-Fa-f]+|[0-9]+), *([^,)]+)")
        math(EXPR slot "${CMAKE_MATCH_1}")
        math(EXPR slot_end "${slot} + 1")
        list(APPEND slot_taken "${slot}:${slot_end}")
      elseif(line MATCHES "^FN_BLOCK\\(([A-Za-z0-9_]+), *(0x[0-9A-Fa-f]+|[0-9]+), *(0x[0-9A-Fa-f]+|[0-9]+)\\)")
        math(EXPR block_first "${CMAKE_MATCH_2}")
        math(EXPR block_end "${CMAKE_MATCH_2} + ${CMAKE_MATCH_3}")
        list(APPEND slot_taken "${block_first}:${block_end}")
        if(fragment STREQUAL "")
          math(EXPR last "${block_end} - 1")
          zandrel_layout_hex(first_hex ${block_first})
          zandrel_layout_hex(last_hex ${last})
          list(APPEND pinned_lines "| (the list) | FN_BLOCK | ${first_hex}-${last_hex} | ${CMAKE_MATCH_1} |")
        endif()
      endif()
    endforeach()
  endforeach()

  # Second pass: the placed blocks and methods, in the order of the list.
  set(map_rows)
  math(EXPR slot_cursor "${ZANDREL_LAYOUT_FIRST_SLOT}")
  math(EXPR code_cursor "${code_base} + ${ZANDREL_LAYOUT_CODE_START}")
  math(EXPR range_step "${ZANDREL_LAYOUT_METHOD_SPACING} * ${ZANDREL_LAYOUT_METHOD_ROUNDING}")
  foreach(fragment ${fragments})
    set(defines "")
    set(blocks "")
    set(methods)
    foreach(line ${lines_${fragment}})
      if(line MATCHES "^FN_BLOCK\\(([A-Za-z0-9_]+), *(0x[0-9A-Fa-f]+|[0-9]+)\\)")
        set(tag ${CMAKE_MATCH_1})
        math(EXPR size "${CMAKE_MATCH_2}")
        zandrel_layout_place(base ${slot_cursor} ${size} 1 ${table_slots} "${slot_taken}")
        if(base STREQUAL "")
          message(FATAL_ERROR "${dir}/${fragment}: block ${tag} (${size} slots) does not fit in the table")
        endif()
        math(EXPR block_end "${base} + ${size}")
        list(APPEND slot_taken "${base}:${block_end}")
        math(EXPR slot_cursor "${block_end}")
        zandrel_layout_hex(base_hex ${base})
        math(EXPR last "${block_end} - 1")
        zandrel_layout_hex(last_hex ${last})
        string(APPEND defines "#define FN_ASSIGNED_BASE_${tag} ${base_hex}\n")
        string(APPEND blocks "${tag} ${base_hex}-${last_hex}, ")
      elseif(line MATCHES "^FN_BLOCK\\(([A-Za-z0-9_]+), *(0x[0-9A-Fa-f]+|[0-9]+), *(0x[0-9A-Fa-f]+|[0-9]+)\\)")
        math(EXPR last "${CMAKE_MATCH_2} + ${CMAKE_MATCH_3} - 1")
        zandrel_layout_hex(base_hex ${CMAKE_MATCH_2})
        zandrel_layout_hex(last_hex ${last})
        string(APPEND blocks "${CMAKE_MATCH_1} ${base_hex}-${last_hex} (pinned), ")
      elseif(line MATCHES "^FN_METHOD\\(([A-Za-z_][A-Za-z0-9_]*),")
        list(APPEND methods ${CMAKE_MATCH_1})
      endif()
    endforeach()
    set(range "none")
    list(LENGTH methods count)
    if(count GREATER 0)
      math(EXPR size "((${count} + ${ZANDREL_LAYOUT_METHOD_ROUNDING} - 1) / ${ZANDREL_LAYOUT_METHOD_ROUNDING}) * ${range_step}")
      zandrel_layout_place(start ${code_cursor} ${size} ${range_step} ${code_end} "${code_taken}")
      if(start STREQUAL "")
        message(FATAL_ERROR "${dir}/${fragment}: its ${count} methods do not fit below the stubs")
      endif()
      math(EXPR range_end "${start} + ${size}")
      set(code_cursor ${range_end})
      list(APPEND code_taken "${start}:${range_end}")
      set(address ${start})
      foreach(id ${methods})
        zandrel_layout_address(digits ${address})
        string(APPEND defines "#define FN_ASSIGNED_MARK_${id} ~, 1\n#define FN_ASSIGNED_AT_${id} ${digits}\n")
        math(EXPR address "${address} + ${ZANDREL_LAYOUT_METHOD_SPACING}")
      endforeach()
      zandrel_layout_address(first_digits ${start})
      math(EXPR last "${range_end} - 1")
      zandrel_layout_address(last_digits ${last})
      set(range "${first_digits}-${last_digits} (${count})")
    endif()
    if(blocks STREQUAL "")
      set(blocks "none")
    else()
      string(REGEX REPLACE ", $" "" blocks "${blocks}")
    endif()
    string(REGEX REPLACE "\\.functions\\.inc$" "" class_name "${fragment}")
    list(APPEND map_rows "| ${class_name} | ${blocks} | ${range} |")
    zandrel_layout_write(${out}/${fragment}
      "// Written by the build (cmake/ZandrelLayout.cmake): the slots and addresses the layout rule\n// gives to the lines of ${fragment}, then its lines.\n${defines}#include \"${dir}/${fragment}\"\n")
  endforeach()
  # The list itself, beside the layout files, so that its includes find them first.
  file(READ ${list} list_text)
  zandrel_layout_write(${out}/functions.inc "${list_text}")

  get_filename_component(library_name ${dir} NAME)
  string(REPLACE ";" "\n" rows "${map_rows}")
  string(REPLACE ";" "\n" pinned "${pinned_lines}")
  zandrel_layout_write(${map}
"# Layout of ${library_name}

Written by the build from the library's function list (cmake/ZandrelLayout.cmake); the test
`LayoutMap.${library_name}` fails when this copy differs from what the build derives. Do not edit
it: after a change to the list, copy the build's map here with
`cmake --build build --target zandrel_layout_maps`.

The table has ${table_slots_text} slots (the stub of slot n at ${stub_base_text} + 0x10 * n); the code
lies at ${code_base_text} + ${code_size_text}. Blocks are given as their first and last slot, method
ranges as their first and last address, with the count of methods placed in them.

## Classes, in the order of the list

| class (its fragment) | slot blocks | method addresses (placed methods) |
|---|---|---|
${rows}

## Pinned functions

| class (its fragment) | line | address | id or slot |
|---|---|---|---|
${pinned}
")
endfunction()
