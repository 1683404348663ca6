# Scripts of pinned npm packages (tools/npm-packages.txt, installed by tools/setup.sh) copied into
# resources/ at build time; nothing is downloaded here.
set(VELTO_NPM_PREFIX "$ENV{HOME}/.local/share/velto/npm" CACHE PATH "Prefix of the npm packages installed by tools/setup.sh")
if(DEFINED ENV{VELTO_NPM_PREFIX})
  set(VELTO_NPM_PREFIX "$ENV{VELTO_NPM_PREFIX}")
endif()

set(VELTO_VIS_NETWORK_SOURCE "${VELTO_NPM_PREFIX}/node_modules/vis-network/standalone/umd/vis-network.min.js")
set(VELTO_VIS_NETWORK_RESOURCE "${VELTO_SOURCE_ROOT}/resources/vis-network/vis-network.min.js")
if(EXISTS "${VELTO_VIS_NETWORK_SOURCE}")
  add_custom_command(OUTPUT "${VELTO_VIS_NETWORK_RESOURCE}"
                     COMMAND ${CMAKE_COMMAND} -E copy_if_different "${VELTO_VIS_NETWORK_SOURCE}" "${VELTO_VIS_NETWORK_RESOURCE}"
                     DEPENDS "${VELTO_VIS_NETWORK_SOURCE}"
                     COMMENT "Copying vis-network into resources")
  add_custom_target(velto_npm_resources ALL DEPENDS "${VELTO_VIS_NETWORK_RESOURCE}")
else()
  message(WARNING "vis-network not found at ${VELTO_VIS_NETWORK_SOURCE}: run tools/setup.sh; the HTML graph view will refuse to write")
  add_custom_target(velto_npm_resources)
endif()
