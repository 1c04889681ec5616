# The versions in the forms their users need, from the three set in the root CMakeLists.txt: four parts
# joined by dots for the release's names, the setup program and the tests, by ", " for the version blocks.

# A version of one to four parts as a list of four; each part is 16 bits in a version block.
function(four_part_version out version)
  string(REPLACE "." ";" parts "${version}")
  list(LENGTH parts count)
  if(count GREATER 4)
    message(FATAL_ERROR "version ${version}: more than four parts")
  endif()
  while(count LESS 4)
    list(APPEND parts 0)
    math(EXPR count "${count} + 1")
  endwhile()
  foreach(part IN LISTS parts)
    if(NOT part MATCHES "^[0-9]+$" OR part GREATER 65535)
      message(FATAL_ERROR "version ${version}: \"${part}\" is not a number from 0 to 65535")
    endif()
  endforeach()
  set(${out} "${parts}" PARENT_SCOPE)
endfunction()

four_part_version(VANTREL_VERSION_PARTS "${PROJECT_VERSION}")
four_part_version(OSTRIMO_VERSION_PARTS "${OSTRIMO_VERSION}")
four_part_version(RELEASE_VERSION_PARTS "${RELEASE_VERSION_NUMBER}")
list(JOIN RELEASE_VERSION_PARTS "." RELEASE_VERSION)
list(JOIN VANTREL_VERSION_PARTS "." VANTREL_VERSION)
list(JOIN VANTREL_VERSION_PARTS ", " VANTREL_VERSION_COMMAS)
list(JOIN OSTRIMO_VERSION_PARTS ", " OSTRIMO_VERSION_COMMAS)
list(JOIN RELEASE_VERSION_PARTS ", " RELEASE_VERSION_COMMAS)

# For the resource scripts, which include it as "version.h". windres reports no dependencies, so each
# script names the header in its OBJECT_DEPENDS to be rebuilt when a version changes.
set(VERSION_HEADER_DIR ${PROJECT_BINARY_DIR}/version)
set(VERSION_HEADER ${VERSION_HEADER_DIR}/version.h)
configure_file(${CMAKE_CURRENT_LIST_DIR}/version.h.in ${VERSION_HEADER} @ONLY)
