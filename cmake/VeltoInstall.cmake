# Installed layout: the executable, resources/ and help/ side by side in one program folder,
# which is the base folder of an installed program.
if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT)
  set(CMAKE_INSTALL_PREFIX "/opt/velto" CACHE PATH "Program folder" FORCE)
endif()
install(TARGETS velto RUNTIME DESTINATION .)
install(DIRECTORY "${VELTO_SOURCE_ROOT}/resources/" DESTINATION resources)
install(DIRECTORY "${VELTO_SOURCE_ROOT}/help/" DESTINATION help)
