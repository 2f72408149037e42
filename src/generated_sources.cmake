# Extra sources and generated pieces of the host program, appended block by block.
# ZANDREL_EXE_EXTRA_SOURCES is added to the ZandrelRecomp executable.

# --- The embedded application icon ---
# make_icon draws the icon file at build time; embed_resource turns it into a source that registers
# it as RCDATA 5102. That source lives in its own static library, taken whole-archive through
# zandrel_host, so both the executable and the host tests find the resource (nothing refers to the
# object by name). ZANDREL_APP_ICON_FILE names the icon file for the tests.
set(ZANDREL_APP_ICON_FILE ${CMAKE_CURRENT_BINARY_DIR}/app_icon/zandrel.ico)
set(ZANDREL_APP_ICON_SOURCE ${CMAKE_CURRENT_BINARY_DIR}/app_icon/zandrel_icon_resource.cpp)
add_custom_command(
  OUTPUT ${ZANDREL_APP_ICON_FILE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/app_icon
  COMMAND make_icon ${ZANDREL_APP_ICON_FILE}
  DEPENDS make_icon
  COMMENT "Drawing the application icon"
  VERBATIM)
zandrel_embed_resource(${ZANDREL_APP_ICON_SOURCE} ${ZANDREL_APP_ICON_FILE} 10 5102)
add_library(zandrel_icon_resource STATIC ${ZANDREL_APP_ICON_SOURCE})
target_link_libraries(zandrel_icon_resource PRIVATE rexruntime)
target_compile_definitions(zandrel_icon_resource INTERFACE
  ZANDREL_APP_ICON_FILE="${ZANDREL_APP_ICON_FILE}")
target_link_libraries(zandrel_host PUBLIC "$<LINK_LIBRARY:WHOLE_ARCHIVE,zandrel_icon_resource>")

# --- Identity of the runtime library for the function-table pool fix ---
# runtime_identity reads the build id, the InitializeFunctionTable export's offset and its first
# bytes from the built librexruntime.so after every build of it; runtime_compat.cpp compares the
# loaded library against them before patching it.
set(ZANDREL_RUNTIME_IDENTITY_HEADER ${CMAKE_BINARY_DIR}/src/runtime_identity.h)
add_custom_command(
  OUTPUT ${ZANDREL_RUNTIME_IDENTITY_HEADER}
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
          $<TARGET_FILE:runtime_identity> $<TARGET_FILE:rexruntime> ${ZANDREL_RUNTIME_IDENTITY_HEADER}
  DEPENDS runtime_identity rexruntime $<TARGET_FILE:rexruntime>
  COMMENT "Reading the identity of librexruntime.so"
  VERBATIM)
target_sources(zandrel_host PRIVATE ${ZANDREL_RUNTIME_IDENTITY_HEADER})

# --- The framework's entry point ---
# main() comes from the runtime's SDK (platform/rex/sdk) and is compiled into the executable; it
# calls rex::ui::RunWindowedApp with the factory of GetAppFactory() (app_icon.cpp).
list(APPEND ZANDREL_EXE_EXTRA_SOURCES ${CMAKE_SOURCE_DIR}/platform/rex/sdk/rex_main.cpp)
