# Starts the program twice: from the build tree it exits 0 and logs its base folder and full version;
# with a base folder that has no help folder it exits non-zero and says why.
# Run as: cmake -DVELTO=<executable> -DWORK_DIR=<empty folder> -P program_start.cmake
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")

execute_process(COMMAND "${VELTO}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "start from the build tree failed (${rc}):\n${out}${err}")
endif()
if(NOT "${out}${err}" MATCHES "Базовая папка: " OR NOT "${out}${err}" MATCHES "1\\.3\\.3 от 26\\.06\\.2026")
  message(FATAL_ERROR "base folder or version not logged:\n${out}${err}")
endif()

execute_process(COMMAND "${CMAKE_COMMAND}" -E env "VELTO_BASE_DIR=${WORK_DIR}" "${VELTO}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(rc EQUAL 0)
  message(FATAL_ERROR "started without a help folder:\n${out}${err}")
endif()
if(NOT "${out}${err}" MATCHES "Папка help не найдена\\.")
  message(FATAL_ERROR "missing help folder not reported:\n${out}${err}")
endif()
