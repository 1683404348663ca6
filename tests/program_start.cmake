# Starts the program on a fresh base folder: it logs its full version and then waits for the user at
# the first-start agreement (stopped after a few seconds, nothing written but the logs); with a base
# folder that has no help folder it exits non-zero and says why.
# Run as: cmake -DVELTO=<executable> -DSOURCE_DIR=<source tree> -DWORK_DIR=<empty folder> -P program_start.cmake
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}/base/help")
file(COPY "${SOURCE_DIR}/help/LICENSE.txt" DESTINATION "${WORK_DIR}/base/help")
file(COPY "${SOURCE_DIR}/resources/icons" DESTINATION "${WORK_DIR}/base/resources")

# The program opens windows: without a display of its own it gets a virtual one.
set(display_wrapper)
if("$ENV{DISPLAY}" STREQUAL "")
  set(display_wrapper xvfb-run -a -s "-screen 0 1280x800x24")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -E env "VELTO_BASE_DIR=${WORK_DIR}/base" ${display_wrapper} "${VELTO}"
                TIMEOUT 8 RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(rc EQUAL 0 OR rc MATCHES "^[0-9]+$")
  message(FATAL_ERROR "the program ended at the agreement without an answer (${rc}):\n${out}${err}")
endif()
if(NOT "${out}${err}" MATCHES "1\\.3\\.3 от 26\\.06\\.2026")
  message(FATAL_ERROR "full version not logged:\n${out}${err}")
endif()
if(NOT EXISTS "${WORK_DIR}/base/logs/main.log")
  message(FATAL_ERROR "main.log not written in the base folder")
endif()
if(EXISTS "${WORK_DIR}/base/settings.yaml")
  message(FATAL_ERROR "settings.yaml written before the agreement was given")
endif()

file(MAKE_DIRECTORY "${WORK_DIR}/empty")
execute_process(COMMAND "${CMAKE_COMMAND}" -E env "VELTO_BASE_DIR=${WORK_DIR}/empty" "${VELTO}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(rc EQUAL 0)
  message(FATAL_ERROR "started without a help folder:\n${out}${err}")
endif()
if(NOT "${out}${err}" MATCHES "Папка help не найдена\\.")
  message(FATAL_ERROR "missing help folder not reported:\n${out}${err}")
endif()
