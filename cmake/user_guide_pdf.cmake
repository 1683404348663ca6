# cmake -DSOFFICE=... -DSOURCE=guide.html -DOUTPUT=help/guide.pdf -DWORK=dir -P user_guide_pdf.cmake
# LibreOffice converts the HTML guide into a PDF in a folder of its own (with a profile of its own, so a
# running LibreOffice or another build does not take the job); the PDF then replaces OUTPUT whole.
foreach(name SOFFICE SOURCE OUTPUT WORK)
  if(NOT DEFINED ${name})
    message(FATAL_ERROR "user_guide_pdf: ${name} is not given")
  endif()
endforeach()

# The profile is given as a URL: blanks and letters past ASCII in the build folder are percent-encoded, or
# LibreOffice ends with an uncaught exception.
function(file_url path out)
  set(url "")
  string(LENGTH "${path}" length)
  math(EXPR last "${length} - 1")
  foreach(i RANGE 0 ${last})
    string(SUBSTRING "${path}" ${i} 1 byte)
    if(byte MATCHES "^[A-Za-z0-9/._~-]$")
      string(APPEND url "${byte}")
    else()
      string(HEX "${byte}" hex)
      string(TOUPPER "${hex}" hex)
      string(APPEND url "%${hex}")
    endif()
  endforeach()
  if(NOT url MATCHES "^/")
    set(url "/${url}")  # a drive letter's path
  endif()
  set(${out} "file://${url}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE "${WORK}/out")
file(MAKE_DIRECTORY "${WORK}/out" "${WORK}/profile")
file_url("${WORK}/profile" profile_url)
execute_process(COMMAND "${SOFFICE}" "-env:UserInstallation=${profile_url}" --headless --norestore
                        --convert-to "pdf:writer_web_pdf_Export" --outdir "${WORK}/out" "${SOURCE}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output TIMEOUT 300)
get_filename_component(stem "${SOURCE}" NAME_WE)
set(made "${WORK}/out/${stem}.pdf")
if(NOT result EQUAL 0 OR NOT EXISTS "${made}")
  message(FATAL_ERROR "user_guide_pdf: LibreOffice made no PDF of ${SOURCE} (${result}):\n${output}")
endif()
file(SIZE "${made}" size)
if(size LESS 10000)
  message(FATAL_ERROR "user_guide_pdf: the PDF of ${SOURCE} is only ${size} bytes")
endif()
file(COPY_FILE "${made}" "${OUTPUT}.part")
file(RENAME "${OUTPUT}.part" "${OUTPUT}")
