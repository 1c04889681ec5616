# The release zip holds exactly the files users are promised: the binaries as built (the 64-bit library
# in a folder of its own, both checkers beside Vantrel.exe, where each finds its twin), the license and
# the guide as the tree has them.
#   cmake -DZIP=... -DREADME=... -DCMARK=... -DVERSION=... -DLICENSE=... -DVANTREL_EXE=... -DOSTRIMO_DLL=... -DOSTRIMO64_DLL=...
#         -DASSOCIATIONS=... -DCHECKER_EXE=... -DCHECKER64_EXE=... -P zip_contents.cmake
if(NOT EXISTS "${ZIP}")
  message(FATAL_ERROR "${ZIP} is missing: build the installer target")
endif()
set(work "${ZIP}.check")
file(REMOVE_RECURSE "${work}")
file(MAKE_DIRECTORY "${work}/unpacked")
execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf "${ZIP}" WORKING_DIRECTORY "${work}/unpacked"
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${ZIP} does not unpack: ${rc}")
endif()

file(GLOB_RECURSE names LIST_DIRECTORIES true RELATIVE "${work}/unpacked" "${work}/unpacked/*")
list(SORT names)
set(expected LICENSE USER-GUIDE.html Vantrel-DefaultAppAssociations.xml Vantrel.exe VantrelCheck.exe VantrelCheck64.exe
             ostrimo.dll x64 x64/ostrimo.dll)
if(NOT names STREQUAL expected)
  message(FATAL_ERROR "expected the zip to hold ${expected}, got ${names}")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -DREADME=${README} -DCMARK=${CMARK} -DVERSION=${VERSION} -DOUTPUT=${work}/guide.html
                        -P ${CMAKE_CURRENT_LIST_DIR}/../user_guide.cmake RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the guide does not extract from ${README}")
endif()
foreach(pair "LICENSE=${LICENSE}" "USER-GUIDE.html=${work}/guide.html" "Vantrel-DefaultAppAssociations.xml=${ASSOCIATIONS}"
             "Vantrel.exe=${VANTREL_EXE}" "ostrimo.dll=${OSTRIMO_DLL}" "x64/ostrimo.dll=${OSTRIMO64_DLL}"
             "VantrelCheck.exe=${CHECKER_EXE}" "VantrelCheck64.exe=${CHECKER64_EXE}")
  string(REPLACE "=" ";" pair "${pair}")
  list(GET pair 0 name)
  list(GET pair 1 source)
  file(SHA256 "${work}/unpacked/${name}" got)
  file(SHA256 "${source}" want)
  if(NOT got STREQUAL want)
    message(FATAL_ERROR "${name} in the zip differs from ${source}: rebuild the installer target")
  endif()
endforeach()
file(REMOVE_RECURSE "${work}")
