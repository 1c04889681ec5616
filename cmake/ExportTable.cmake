# A library's exports from their one table: each line of the table names an
# ordinal, an export and the kind of each argument (see mapiprovider/win32/ostrimo_exports.txt).
# Configuring writes the .def of this bitness and a header of X(ordinal, name, kinds) rows, which
# the prototypes' check and the tests read.
#
# The one place where the two bitnesses differ in the build: x86 decorates a __stdcall name with its
# argument bytes (MAPIAddress@44), so its .def maps the plain export names to those; x64 has one
# calling convention and no decoration.
function(write_export_table table library def_file header_file macro)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${table})
  file(STRINGS ${table} export_lines REGEX "^[^#]")
  set(def_lines "")
  set(table_lines "")
  foreach(line IN LISTS export_lines)
    if(NOT line MATCHES "^([0-9]+) +([A-Za-z_][A-Za-z0-9_]*) *([vup]*)$")
      message(FATAL_ERROR "${table}: not ordinal, name and kinds: \"${line}\"")
    endif()
    set(ordinal ${CMAKE_MATCH_1})
    set(name ${CMAKE_MATCH_2})
    set(kinds ${CMAKE_MATCH_3})
    if(CMAKE_SIZEOF_VOID_P EQUAL 8)
      string(APPEND def_lines "    ${name} @${ordinal}\n")
    else()
      string(LENGTH "${kinds}" count)
      math(EXPR bytes "${count} * 4")
      string(APPEND def_lines "    ${name} = ${name}@${bytes} @${ordinal}\n")
    endif()
    string(APPEND table_lines "    X(${ordinal}, ${name}, \"${kinds}\") \\\n")
  endforeach()
  file(RELATIVE_PATH source ${PROJECT_SOURCE_DIR} ${table})
  file(CONFIGURE OUTPUT ${def_file} CONTENT "LIBRARY ${library}\nEXPORTS\n${def_lines}" @ONLY)
  file(CONFIGURE OUTPUT ${header_file} CONTENT
       "// Written by configuring from ${source}.\n// X(ordinal, name, kinds) for each export, in the table's order.\n#pragma once\n#define ${macro}(X) \\\n${table_lines}\n" @ONLY)
endfunction()
