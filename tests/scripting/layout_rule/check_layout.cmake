# Applies the layout rule to the test list beside this script and compares what it writes with
# the expected map and the expected layout file of class A. Run as
#   cmake -DOUT=<folder> -P check_layout.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../../../cmake/ZandrelLayout.cmake)
set(here ${CMAKE_CURRENT_LIST_DIR})
file(REMOVE_RECURSE ${OUT})
zandrel_layout(${here} ${here}/functions.inc ${OUT}/layout_rule ${OUT}/layout_rule.md)
foreach(pair "layout_rule.md:expected_map.md" "layout_rule/a.functions.inc:expected_a.inc")
  string(REPLACE ":" ";" pair "${pair}")
  list(GET pair 0 written)
  list(GET pair 1 expected)
  file(READ ${OUT}/${written} got)
  file(READ ${here}/${expected} want)
  string(REPLACE "${here}/" "" got "${got}")
  if(NOT got STREQUAL want)
    message(FATAL_ERROR "${written} differs from ${expected}:\n${got}")
  endif()
endforeach()
