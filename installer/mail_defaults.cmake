# Reads mail_defaults.txt, the one list of the defaults that DEFAULTMAIL=1 replaces, and writes from it
# at configure time the actions library's rows (a C++ header), the setup's list (an NSIS macro) and
# each package's properties, custom actions and their schedule (WiX fragments).

# Sets <prefix>_COUNT and, for each row i, <prefix>_<i>_NAME, _ROOT (HKLM or HKCU), _VIEW (32 or 64),
# _KEY, _REMEMBERED and _SHOWN.
function(read_mail_defaults table prefix)
  file(STRINGS "${table}" lines ENCODING UTF-8)
  if(NOT CMAKE_SCRIPT_MODE_FILE)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${table}")
  endif()
  set(count 0)
  foreach(line IN LISTS lines)
    if(line MATCHES "^#" OR line STREQUAL "")
      continue()
    endif()
    # The name names actions and properties; a remembered value's name and a key take no brackets,
    # which Windows Installer would format.
    if(NOT line MATCHES "^([A-Za-z][A-Za-z0-9]*)\\|(HKLM|HKCU)\\|(32|64)\\|([^][|]+)\\|([A-Za-z0-9]+)\\|([^][|]+)$")
      message(FATAL_ERROR "${table}: not name|HKLM or HKCU|32 or 64|key|remembered as|shown: ${line}")
    endif()
    if(CMAKE_MATCH_2 STREQUAL "HKCU" AND CMAKE_MATCH_3 STREQUAL "64")
      message(FATAL_ERROR "${table}: the user's list has no 64-bit view of its own: ${line}")
    endif()
    set(${prefix}_${count}_NAME "${CMAKE_MATCH_1}" PARENT_SCOPE)
    set(${prefix}_${count}_ROOT "${CMAKE_MATCH_2}" PARENT_SCOPE)
    set(${prefix}_${count}_VIEW "${CMAKE_MATCH_3}" PARENT_SCOPE)
    set(${prefix}_${count}_KEY "${CMAKE_MATCH_4}" PARENT_SCOPE)
    set(${prefix}_${count}_REMEMBERED "${CMAKE_MATCH_5}" PARENT_SCOPE)
    set(${prefix}_${count}_SHOWN "${CMAKE_MATCH_6}" PARENT_SCOPE)
    math(EXPR count "${count} + 1")
  endforeach()
  if(count EQUAL 0)
    message(FATAL_ERROR "${table}: no defaults")
  endif()
  set(${prefix}_COUNT ${count} PARENT_SCOPE)
endfunction()

function(mail_defaults_cxx_text text)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  set(text "${text}" PARENT_SCOPE)
endfunction()

# The actions library's rows: MAIL_DEFAULT_ROWS, one initializer of MailDefault each.
function(write_mail_defaults_header table output)
  read_mail_defaults("${table}" row)
  set(content "// Written by configuring from installer/mail_defaults.txt (mail_defaults.cmake); edit that table.\n")
  string(APPEND content "#pragma once\n#define MAIL_DEFAULT_ROWS")
  math(EXPR last "${row_COUNT} - 1")
  foreach(i RANGE ${last})
    set(root HKEY_LOCAL_MACHINE)
    if(row_${i}_ROOT STREQUAL "HKCU")
      set(root HKEY_CURRENT_USER)
    endif()
    foreach(field KEY REMEMBERED SHOWN)
      set(text "${row_${i}_${field}}")
      mail_defaults_cxx_text("${text}")
      set(${field} "${text}")
    endforeach()
    string(APPEND content " \\\n    {L\"${row_${i}_NAME}\", ${root}, KEY_WOW64_${row_${i}_VIEW}KEY, L\"${KEY}\", L\"${REMEMBERED}\", L\"${SHOWN}\"},")
  endforeach()
  string(APPEND content "\n")
  file(CONFIGURE OUTPUT "${output}" CONTENT "${content}" @ONLY)
endfunction()

# The setup's list: !insertmacro ForEachMailDefault MACRO inserts MACRO with each default's name, the
# 64-bit view's only on 64-bit Windows.
function(write_mail_defaults_nsh table output)
  read_mail_defaults("${table}" row)
  set(content "; Written by configuring from installer/mail_defaults.txt (mail_defaults.cmake); edit that table.\n")
  string(APPEND content "!macro ForEachMailDefault MACRO\n")
  math(EXPR last "${row_COUNT} - 1")
  foreach(i RANGE ${last})
    if(row_${i}_VIEW STREQUAL "64")
      string(APPEND content "  \${If} \${RunningX64}\n    !insertmacro \${MACRO} \"${row_${i}_NAME}\"\n  \${EndIf}\n")
    else()
      string(APPEND content "  !insertmacro \${MACRO} \"${row_${i}_NAME}\"\n")
    endif()
  endforeach()
  string(APPEND content "!macroend\n")
  file(CONFIGURE OUTPUT "${output}" CONTENT "${content}" @ONLY)
endfunction()

# A package's rows for ARCH (x86: no 64-bit view), into <prefix>_PROPERTIES, _ACTIONS and _SEQUENCE, and
# into the list <prefix>_SQL the statements that give each rollback its type, which wixl cannot write.
# For each default: the value now and the client remembered, found by AppSearch; the write at the
# install and the give-back at the uninstall, each with the rollback that restores what it touches as
# it was when the session began, all handed "name\remembered\current" as their CustomActionData.
function(mail_defaults_wix table arch prefix)
  read_mail_defaults("${table}" row)
  set(properties)
  set(actions)
  set(sequence)
  set(sql)
  set(step 0)
  math(EXPR last "${row_COUNT} - 1")
  foreach(i RANGE ${last})
    if(row_${i}_VIEW STREQUAL "64" AND NOT arch STREQUAL "x64")
      continue()
    endif()
    set(name "${row_${i}_NAME}")
    string(TOUPPER "${name}" upper)
    set(win64 "")
    if(row_${i}_VIEW STREQUAL "64")
      set(win64 " Win64=\"yes\"")
    endif()
    # verb|entry point|execution|return|impersonated|at the install (i) or the uninstall (u), in order,
    # each rollback right before its action. The machine's lists are written elevated, the user's as that
    # user. Under UAC that user's impersonated actions run with the filtered token, which cannot write
    # HKLM: the client its list named is remembered before the write and forgotten after the give-back
    # by elevated actions of the row's own.
    if(row_${i}_ROOT STREQUAL "HKCU")
      set(row_actions
        "UndoRemember|RestoreReplacedClient|rollback|ignore|no|i" "Remember|RememberReplacedClient|deferred|check|no|i"
        "UndoWrite|RestoreListDefault|rollback|ignore|yes|i" "Write|WriteListDefault|deferred|check|yes|i"
        "UndoGiveBack|RestoreListDefault|rollback|ignore|yes|u" "GiveBack|GiveBackListDefault|deferred|ignore|yes|u"
        "UndoForget|RestoreReplacedClient|rollback|ignore|no|u" "Forget|ForgetReplacedClient|deferred|ignore|no|u")
    else()
      set(row_actions
        "UndoWrite|RestoreDefaultMail|rollback|ignore|no|i" "Write|WriteDefaultMail|deferred|check|no|i"
        "UndoGiveBack|RestoreDefaultMail|rollback|ignore|no|u" "GiveBack|GiveBackDefaultMail|deferred|ignore|no|u")
    endif()
    string(APPEND properties
      "    <Property Id=\"${upper}DEFAULT\">\n"
      "      <RegistrySearch Id=\"${name}Default\" Root=\"${row_${i}_ROOT}\" Type=\"raw\"${win64} Key=\"${row_${i}_KEY}\" Name=\"\"/>\n"
      "    </Property>\n"
      "    <Property Id=\"REMEMBERED${upper}DEFAULT\">\n"
      "      <RegistrySearch Id=\"Remembered${name}Default\" Root=\"HKLM\" Type=\"raw\" Win64=\"$(var.Native64)\" Key=\"SOFTWARE\\Vantrel\" Name=\"${row_${i}_REMEMBERED}\"/>\n"
      "    </Property>\n")
    set(data "${name}\\[REMEMBERED${upper}DEFAULT]\\[${upper}DEFAULT]")
    # The data once AppSearch has run; the writes before InstallFiles (4000), so that a file that cannot
    # be written rolls them back; the give-backs before RemoveRegistryValues (2600) takes SOFTWARE\Vantrel's
    # last values away.
    # A repair or an upgrade writes again only a default that still named Vantrel when it began: the
    # removal of the old version, which comes first in an upgrade, may have given it back meanwhile.
    set(write_condition "DEFAULTMAIL = \"1\" AND (NOT KEEPCHOSENDEFAULTS OR ${upper}DEFAULT = \"Vantrel\") AND NOT REMOVE ~= \"ALL\"")
    set(give_back_condition "REMOVE ~= \"ALL\" AND NOT UPGRADINGPRODUCTCODE")
    string(REPLACE "\"" "&quot;" i_condition "${write_condition}")
    string(REPLACE "\"" "&quot;" u_condition "${give_back_condition}")
    math(EXPR data_at "80 + ${step} * 8")
    math(EXPR i_at "3900 + ${step} * 4")
    math(EXPR u_at "2580 + ${step} * 4")
    foreach(action IN LISTS row_actions)
      string(REPLACE "|" ";" action "${action}")
      list(GET action 0 verb)
      list(GET action 1 entry)
      list(GET action 2 execute)
      list(GET action 3 return)
      list(GET action 4 impersonate)
      list(GET action 5 when)
      # A function of the Binary table's library (1) whose failure is ignored (64), in the script (1024)
      # of the rollback (256), elevated (2048) or impersonated.
      if(execute STREQUAL "rollback")
        set(rollback_type 3393)
        if(impersonate STREQUAL "yes")
          set(rollback_type 1345)
        endif()
        list(APPEND sql "UPDATE `CustomAction` SET `Type` = ${rollback_type} WHERE `Action` = '${verb}${name}Default'")
      endif()
      string(APPEND actions
        "    <CustomAction Id=\"${verb}${name}DefaultData\" Property=\"${verb}${name}Default\" Value=\"${data}\"/>\n"
        "    <CustomAction Id=\"${verb}${name}Default\" BinaryKey=\"DefaultMailActions\" DllEntry=\"${entry}\"\n"
        "                  Execute=\"${execute}\" Impersonate=\"${impersonate}\" Return=\"${return}\"/>\n")
      string(APPEND sequence
        "      <Custom Action=\"${verb}${name}DefaultData\" Sequence=\"${data_at}\">1</Custom>\n"
        "      <Custom Action=\"${verb}${name}Default\" Sequence=\"${${when}_at}\">${${when}_condition}</Custom>\n")
      math(EXPR data_at "${data_at} + 1")
      math(EXPR ${when}_at "${${when}_at} + 1")
    endforeach()
    math(EXPR step "${step} + 1")
  endforeach()
  foreach(part PROPERTIES ACTIONS SEQUENCE)
    string(TOLOWER "${part}" lower)
    string(REGEX REPLACE "\n$" "" text "${${lower}}")
    set(${prefix}_${part} "${text}" PARENT_SCOPE)
  endforeach()
  set(${prefix}_SQL "${sql}" PARENT_SCOPE)
endfunction()
