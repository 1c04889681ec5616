# Builds one Windows Installer package and sets what wixl 0.101 cannot write from the source.
# cmake -DWIXL=... -DMSIBUILD=... -DMSIINFO=... -DARCH=x86|x64 -DVERSION=... -DWXS=... -DSQL=...
#       -DVANTREL_EXE=... -DOSTRIMO_DLL=... [-DOSTRIMO64_DLL=... -DCHECKER64_EXE=...] -DCHECKER_EXE=... -DACTIONS_DLL=... -DUSER_GUIDE=... -DASSOCIATIONS=...
#       -DLICENSE=... -DICON=...
#       [-DSIGN_CONFIG=...]
#       -DOUTPUT=... -P build_msi.cmake
# SIGN_CONFIG (sign.cmake's CONFIG) signs the finished package.
#
# wixl ignores much of what it does not support and still exits 0; under G_DEBUG=fatal-warnings its
# warnings abort it, and anything it prints fails the build.
foreach(var WIXL MSIBUILD MSIINFO ARCH VERSION WXS SQL VANTREL_EXE OSTRIMO_DLL CHECKER_EXE ACTIONS_DLL USER_GUIDE ASSOCIATIONS LICENSE ICON OUTPUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "build_msi.cmake: -D${var}=... is missing")
  endif()
endforeach()

# wixl takes only relative sources, found from the folder of the .wxs: staged there under the names
# they install with.
set(stage "${OUTPUT}.stage")
file(REMOVE_RECURSE "${stage}")
file(MAKE_DIRECTORY "${stage}/x86" "${stage}/x64")
file(COPY_FILE "${WXS}" "${stage}/vantrel.wxs")
file(COPY_FILE "${VANTREL_EXE}" "${stage}/Vantrel.exe")
file(COPY_FILE "${CHECKER_EXE}" "${stage}/VantrelCheck.exe")
file(COPY_FILE "${USER_GUIDE}" "${stage}/USER-GUIDE.html")
file(COPY_FILE "${ASSOCIATIONS}" "${stage}/Vantrel-DefaultAppAssociations.xml")
file(COPY_FILE "${LICENSE}" "${stage}/LICENSE.txt")
file(COPY_FILE "${ICON}" "${stage}/Vantrel.ico")
file(COPY_FILE "${OSTRIMO_DLL}" "${stage}/x86/ostrimo.dll")
file(COPY_FILE "${ACTIONS_DLL}" "${stage}/default_mail_actions.dll")
set(defines -D Arch=${ARCH} -D Version=${VERSION} -D VantrelExe=Vantrel.exe -D VantrelCheckExe=VantrelCheck.exe
            -D OstrimoDll=x86/ostrimo.dll
            -D ActionsDll=default_mail_actions.dll
            -D UserGuide=USER-GUIDE.html -D Associations=Vantrel-DefaultAppAssociations.xml -D License=LICENSE.txt
            -D ProductIcon=Vantrel.ico)
if(ARCH STREQUAL "x64")
  file(COPY_FILE "${OSTRIMO64_DLL}" "${stage}/x64/ostrimo.dll")
  file(COPY_FILE "${CHECKER64_EXE}" "${stage}/VantrelCheck64.exe")
  list(APPEND defines -D Ostrimo64Dll=x64/ostrimo.dll -D VantrelCheck64Exe=VantrelCheck64.exe)
endif()
set(built "${OUTPUT}.part")
file(REMOVE "${built}" "${OUTPUT}")
execute_process(COMMAND ${CMAKE_COMMAND} -E env G_DEBUG=fatal-warnings ${WIXL} -a ${ARCH} ${defines} -o ${built} vantrel.wxs
                WORKING_DIRECTORY "${stage}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(REMOVE_RECURSE "${stage}")
if(NOT rc EQUAL 0 OR NOT out STREQUAL "" OR NOT err STREQUAL "" OR NOT EXISTS "${built}")
  file(REMOVE "${built}")
  message(FATAL_ERROR "wixl failed (${rc}):\n${out}${err}")
endif()

function(msi_sql statement)
  execute_process(COMMAND ${MSIBUILD} ${built} -q "${statement}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT err STREQUAL "")
    file(REMOVE "${built}")
    message(FATAL_ERROR "msibuild failed (${rc}) on ${statement}:\n${out}${err}")
  endif()
endfunction()

function(msi_table out table)
  execute_process(COMMAND ${MSIINFO} export ${built} ${table} RESULT_VARIABLE rc OUTPUT_VARIABLE text ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    file(REMOVE "${built}")
    message(FATAL_ERROR "msiinfo export ${table} failed (${rc}):\n${err}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The binary values of the mail-client entry (EditFlags): a leading # in a string is escaped by wixl;
# and the rollbacks' types, for wixl writes every custom action of a library as immediate or deferred.
file(STRINGS "${SQL}" statements ENCODING UTF-8)
foreach(statement IN LISTS statements)
  msi_sql("${statement}")
endforeach()
msi_table(registry Registry)
msi_table(custom_actions CustomAction)
foreach(statement IN LISTS statements)
  if(statement MATCHES "SET `Type` = ([0-9]+) WHERE `Action` = '([^']*)'")
    if(NOT custom_actions MATCHES "\n${CMAKE_MATCH_2}\t${CMAKE_MATCH_1}\t")
      file(REMOVE "${built}")
      message(FATAL_ERROR "the custom action ${CMAKE_MATCH_2} did not take type ${CMAKE_MATCH_1}:\n${custom_actions}")
    endif()
  endif()
endforeach()
foreach(statement IN LISTS statements)
  if(statement MATCHES "SET `Value` = '([^']*)' WHERE `Registry` = '([^']*)'")
    string(REPLACE "\\" "\\\\" value "${CMAKE_MATCH_1}")
    if(NOT registry MATCHES "\n${CMAKE_MATCH_2}\t[^\n]*\t${value}\t")
      file(REMOVE "${built}")
      message(FATAL_ERROR "the Registry row ${CMAKE_MATCH_2} did not take \"${CMAKE_MATCH_1}\":\n${registry}")
    endif()
  endif()
endforeach()

# MajorUpgrade sets an exclusive upper bound: a rebuild of the same version (Windows Installer compares
# three fields) would install beside the old one instead of replacing it.
# Attributes is part of the key: the row is replaced (1 migrates features, 512 includes VersionMax).
msi_table(property Property)
if(NOT property MATCHES "\nUpgradeCode\t([^\n]*)\n")
  file(REMOVE "${built}")
  message(FATAL_ERROR "no UpgradeCode in the Property table:\n${property}")
endif()
set(upgrade_code "${CMAKE_MATCH_1}")
msi_sql("DELETE FROM `Upgrade` WHERE `ActionProperty` = 'WIX_UPGRADE_DETECTED'")
msi_sql("INSERT INTO `Upgrade` (`UpgradeCode`, `VersionMax`, `Attributes`, `ActionProperty`) VALUES ('${upgrade_code}', '${VERSION}', 513, 'WIX_UPGRADE_DETECTED')")
# Public properties that reach the elevated part of a managed install; wixl lists only its own.
msi_sql("UPDATE `Property` SET `Value` = 'DEFAULTMAIL;KEEPCHOSENDEFAULTS;WIX_DOWNGRADE_DETECTED;WIX_UPGRADE_DETECTED' WHERE `Property` = 'SecureCustomProperties'")
msi_table(upgrade Upgrade)
msi_table(property Property)
if(NOT upgrade MATCHES "\t513\t\tWIX_UPGRADE_DETECTED" OR NOT property MATCHES "\nSecureCustomProperties\tDEFAULTMAIL;")
  file(REMOVE "${built}")
  message(FATAL_ERROR "the Upgrade or Property table did not take its update:\n${upgrade}\n${property}")
endif()
if(DEFINED SIGN_CONFIG)
  execute_process(COMMAND ${CMAKE_COMMAND} -DCONFIG=${SIGN_CONFIG} -P ${CMAKE_CURRENT_LIST_DIR}/sign.cmake ${built}
                  RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    file(REMOVE "${built}")
    message(FATAL_ERROR "signing ${OUTPUT} failed")
  endif()
endif()
file(RENAME "${built}" "${OUTPUT}")
