# Fails when a scene name that the game library loads has no scene file in the game data.
#
#   cmake -DFRAGMENTS=<folder> -DSCENES=<folder> [-DFIRST_SCENE=<name>] [-DSTAMP=<file>]
#         -P CheckSceneNames.cmake
#
# The names are the text slots of the library's list fragments (*.functions.inc below FRAGMENTS)
# that the scene loads read: the central manager's three scene tables and its fixed menu scene,
# the menu items' and widgets' scene names, the title's and the menu screens' menu scene and the
# match's return to the menu. Each must have SCENES/<name>.scene.toml, and so must the engine's
# first scene.
set(scene_slots
  kCmSceneNames kCmSceneNamesB kCmSceneNamesC kCmFixedSceneName
  kLciSceneNames kPsbSceneNames kPsbSceneName[0-9]+
  kSli[a-d]Scene kSswScene kTsMenuScene kScrSceneLoadName kMslMenuSceneName)
list(JOIN scene_slots "|" slot_pattern)

file(GLOB_RECURSE fragments "${FRAGMENTS}/*.functions.inc")
set(names)
if(FIRST_SCENE)
  list(APPEND names "${FIRST_SCENE}")
endif()
foreach(fragment ${fragments})
  file(STRINGS "${fragment}" lines REGEX "^FN_SLOT(_ITEM)?\\((${slot_pattern})[,)]")
  foreach(line ${lines})
    if(line MATCHES "^FN_SLOT(_ITEM)?\\((${slot_pattern})(, [0-9]+)?, \"str:([^\"]*)\"")
      list(APPEND names "${CMAKE_MATCH_4}")
    endif()
  endforeach()
endforeach()
list(REMOVE_DUPLICATES names)
list(LENGTH names count)
if(count EQUAL 0)
  message(FATAL_ERROR "Scene names: no scene name slot found below ${FRAGMENTS}")
endif()

set(missing)
foreach(name ${names})
  if(NOT EXISTS "${SCENES}/${name}.scene.toml")
    list(APPEND missing "${name}")
  endif()
endforeach()
if(missing)
  list(JOIN missing ", " missing_text)
  message(FATAL_ERROR "Scene names: a scene the game loads has no scene file: ${missing_text} "
                      "(looked for <name>.scene.toml in ${SCENES})")
endif()
message(STATUS "Scene names: all ${count} scene names have a scene file")
if(STAMP)
  file(WRITE "${STAMP}" "${names}\n")
endif()
