# The user's guide the program opens from its help folder («Справка», F1): written as HTML in
# docs/user-guide/ and turned into "help/Руководство пользователя.pdf" by LibreOffice at build time, so the
# Linux program tree, the installed folder and the Windows release archive all carry it.
find_program(VELTO_SOFFICE NAMES soffice libreoffice DOC "LibreOffice, which makes the user's guide")

set(VELTO_USER_GUIDE_SOURCE "${VELTO_SOURCE_ROOT}/docs/user-guide/guide.html")
set(VELTO_USER_GUIDE "${VELTO_SOURCE_ROOT}/help/Руководство пользователя.pdf")
file(GLOB VELTO_USER_GUIDE_PICTURES CONFIGURE_DEPENDS "${VELTO_SOURCE_ROOT}/docs/screenshots/*.png")

if(VELTO_SOFFICE)
  add_custom_command(OUTPUT "${VELTO_USER_GUIDE}"
                     COMMAND ${CMAKE_COMMAND} "-DSOFFICE=${VELTO_SOFFICE}" "-DSOURCE=${VELTO_USER_GUIDE_SOURCE}"
                             "-DOUTPUT=${VELTO_USER_GUIDE}" "-DWORK=${CMAKE_BINARY_DIR}/user-guide"
                             -P "${VELTO_SOURCE_ROOT}/cmake/user_guide_pdf.cmake"
                     DEPENDS "${VELTO_USER_GUIDE_SOURCE}" ${VELTO_USER_GUIDE_PICTURES}
                             "${VELTO_SOURCE_ROOT}/cmake/user_guide_pdf.cmake"
                     COMMENT "Making the user's guide with LibreOffice"
                     VERBATIM)
  add_custom_target(velto_user_guide ALL DEPENDS "${VELTO_USER_GUIDE}")
else()
  message(WARNING "LibreOffice (soffice) not found: the help folder gets no user's guide; run tools/setup.sh")
  add_custom_target(velto_user_guide)
endif()
