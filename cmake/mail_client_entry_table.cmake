# Writes the program's table of the mail-client entry from installer/mail_client_entry.txt, the table that
# the setup and the packages are written from too: the keys in the order that registration makes them,
# the values in the order that it writes them (the table's row order), and the order of removal.
# RegisterClient, UnregisterClient and the checker loop over it, so that no value is spelled twice.
#
#   mail_client_entry_table(<table> <output folder>) defines the interface library mail_client_entry_table
#   whose include folder holds mail_client_entry_table.h.
include(${PROJECT_SOURCE_DIR}/installer/mail_client_entry.cmake)

# A text as the body of a C++ string literal.
function(c_string_body out text)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(mail_client_entry_table table folder)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${table})
  read_mail_client_entry("${table}" row "{program}" "{library}")
  if(row_COUNT EQUAL 0)
    message(FATAL_ERROR "${table}: no rows")
  endif()
  math(EXPR last "${row_COUNT} - 1")
  string(LENGTH "${MAIL_CLIENT_KEY}" client_key_length)
  string(REGEX REPLACE "^.*\\\\" "" client_name "${MAIL_CLIENT_KEY}")
  string(LENGTH "${client_name}" client_name_length)
  math(EXPR below_list "${client_key_length} - ${client_name_length}")

  # Each row's key and the keys above it, up to the client key, first seen first: the order in which
  # a walk down the rows must create them.
  set(keys "")
  set(key_lines "")
  set(value_lines "")
  set(longest_addition 0)
  foreach(i RANGE ${last})
    set(chain "")
    set(k "${row_${i}_KEY}")
    while(NOT k IN_LIST keys)
      list(PREPEND chain "${k}")
      if(k STREQUAL MAIL_CLIENT_KEY)
        break()
      endif()
      string(REGEX REPLACE "\\\\[^\\\\]*$" "" k "${k}")
    endwhile()
    foreach(k IN LISTS chain)
      if(k STREQUAL MAIL_CLIENT_KEY)
        set(parent -1)
      else()
        string(REGEX REPLACE "\\\\[^\\\\]*$" "" above "${k}")
        list(FIND keys "${above}" parent)
      endif()
      string(REGEX REPLACE "^.*\\\\" "" own "${k}")
      string(LENGTH "${k}" length)
      string(LENGTH "${own}" own_length)
      math(EXPR name_offset "${length} - ${own_length}")
      list(APPEND keys "${k}")
      c_string_body(path "${k}")
      string(APPEND key_lines "    {\"${path}\", ${name_offset}, ${parent}},\n")
    endforeach()

    list(FIND keys "${row_${i}_KEY}" key_index)
    if(row_${i}_NAME STREQUAL "")
      set(name "nullptr")
    else()
      c_string_body(name "${row_${i}_NAME}")
      set(name "\"${name}\"")
    endif()
    if(row_${i}_TYPE STREQUAL "REG_BINARY")
      string(REGEX REPLACE "([0-9A-Fa-f][0-9A-Fa-f])" "\\\\x\\1" data "${row_${i}_DATA}")
      string(LENGTH "${row_${i}_DATA}" digits)
      math(EXPR size "${digits} / 2")
      set(type "EntryValueType::Binary")
    else()
      c_string_body(data "${row_${i}_DATA}")
      string(LENGTH "${row_${i}_DATA}" size)
      set(type "EntryValueType::Text")
      # What a value adds to the program's path bounds the path (one {program} a value).
      if(row_${i}_DATA MATCHES "{program}")
        string(REPLACE "{program}" "" rest "${row_${i}_DATA}")
        string(REGEX MATCHALL "{program}" uses "${row_${i}_DATA}")
        list(LENGTH uses use_count)
        if(NOT use_count EQUAL 1)
          message(FATAL_ERROR "${table}: a value may name {program} once: ${row_${i}_DATA}")
        endif()
        string(REPLACE "{library}" "" rest "${rest}")
        string(LENGTH "${rest}" addition)
        if(addition GREATER longest_addition)
          set(longest_addition ${addition})
        endif()
      endif()
    endif()
    string(APPEND value_lines "    {${key_index}, ${name}, ${type}, \"${data}\", ${size}},\n")
  endforeach()

  # Removal takes the client key's branches one after another as they were made, each undone from
  # its last-made key back, so that every key is empty of subkeys when its turn comes; the client
  # key goes last.
  list(LENGTH keys key_count)
  math(EXPR last_key "${key_count} - 1")
  set(deletion "")
  set(branch "")
  foreach(index RANGE 1 ${last_key})
    list(GET keys ${index} k)
    math(EXPR start "${client_key_length} + 1")
    string(SUBSTRING "${k}" ${start} -1 below)
    string(REGEX REPLACE "\\\\.*$" "" top "${below}")
    if(NOT top STREQUAL branch_top AND NOT branch STREQUAL "")
      list(REVERSE branch)
      list(APPEND deletion ${branch})
      set(branch "")
    endif()
    set(branch_top "${top}")
    list(APPEND branch ${index})
  endforeach()
  list(REVERSE branch)
  list(APPEND deletion ${branch} 0)
  list(JOIN deletion ", " deletion)
  if(NOT key_count LESS 128)
    message(FATAL_ERROR "${table}: more keys than the table's indexes hold")
  endif()

  c_string_body(client_key "${MAIL_CLIENT_KEY}")
  file(RELATIVE_PATH shown "${PROJECT_SOURCE_DIR}" "${table}")
  file(CONFIGURE OUTPUT ${folder}/mail_client_entry_table.h CONTENT
"// Written by configuring (cmake/mail_client_entry_table.cmake) from ${shown}: edit the table.
#pragma once
#include \"mail_client_entry.h\"

#define MAIL_CLIENT_ENTRY_KEY \"${client_key}\"
#define MAIL_CLIENT_ENTRY_NAME \"${client_name}\"
// Where a key's path below the list of mail clients begins.
#define MAIL_CLIENT_ENTRY_BELOW_LIST ${below_list}
// The most bytes that one value adds to the program's path.
#define MAIL_CLIENT_ENTRY_PROGRAM_ADDITION ${longest_addition}
#define MAIL_CLIENT_ENTRY_KEY_COUNT ${key_count}

// In the order made; a parent of -1 is the list of mail clients.
inline constexpr MailClientEntryKey kMailClientEntryKeys[MAIL_CLIENT_ENTRY_KEY_COUNT] = {
${key_lines}};

// In the order written.
inline constexpr MailClientEntryValue kMailClientEntryValues[] = {
${value_lines}};

// Key indexes in the order removed.
inline constexpr unsigned char kMailClientEntryDeletionOrder[MAIL_CLIENT_ENTRY_KEY_COUNT] = {${deletion}};
" @ONLY)
  # Its rows' shape is common/core's mail_client_entry.h.
  add_library(mail_client_entry_table INTERFACE)
  target_include_directories(mail_client_entry_table INTERFACE ${folder} ${PROJECT_SOURCE_DIR}/common/core)
endfunction()
