# The Windows resources of the program: its icon drawn from src/velto_icon.svg at build time
# (tools/make-program-icon.sh), the version resource from the project's version, and the manifest.
# windres finds the icon and the manifest in the build folder, beside the configured velto.rc, so no path
# of the checkout (which may hold Cyrillic folders) is spelt inside the script.
function(velto_add_windows_resources target)
  set(VELTO_RC_NAME "Вельто")  # the program's name, as the program itself says it
  set(VELTO_RC_VERSION "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0")
  set(VELTO_RC_VERSION_COMMAS "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0")
  set(folder "${CMAKE_CURRENT_BINARY_DIR}/windows-resources")
  configure_file("${VELTO_SOURCE_ROOT}/src/velto.rc.in" "${folder}/velto.rc" @ONLY)
  configure_file("${VELTO_SOURCE_ROOT}/src/velto.manifest" "${folder}/velto.manifest" @ONLY)
  set(svg "${VELTO_SOURCE_ROOT}/src/velto_icon.svg")
  set(script "${VELTO_SOURCE_ROOT}/tools/make-program-icon.sh")
  add_custom_command(OUTPUT "${folder}/velto.ico"
                     COMMAND bash "${script}" "${svg}" --ico "${folder}/velto.ico"
                     DEPENDS "${svg}" "${script}"
                     COMMENT "Drawing the program's icon")
  add_custom_target(${target}_icon DEPENDS "${folder}/velto.ico")
  add_dependencies(${target} ${target}_icon)
  set_source_files_properties("${folder}/velto.rc" PROPERTIES
                              OBJECT_DEPENDS "${folder}/velto.ico;${folder}/velto.manifest")
  target_sources(${target} PRIVATE "${folder}/velto.rc")
  target_include_directories(${target} PRIVATE "${folder}" $<TARGET_PROPERTY:velto_wx,INTERFACE_INCLUDE_DIRECTORIES>)
endfunction()
