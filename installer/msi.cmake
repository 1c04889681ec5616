# The Windows Installer packages Vantrel-<version>-x86.msi and -x64.msi (target msi, and part of
# installer), their table check without Wine, and their end-to-end test under Wine. Included from
# CMakeLists.txt once the shipped (signed) deliverables, the user guide and the signing are known.

include(${CMAKE_CURRENT_LIST_DIR}/mail_client_entry.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/mail_defaults.cmake)
set(mail_client_table ${CMAKE_CURRENT_LIST_DIR}/mail_client_entry.txt)
set(MSI_PACKAGES)

# The older version that the upgrade test installs first.
set(MSI_OLD_VERSION 1.1.0.0)

# DllPath names the system folder as the 32-bit Vantrel.exe sees it: System32 on 32-bit Windows, and on
# 64-bit Windows the path that the redirector maps to SysWOW64 for 32-bit programs.
set(library_x86 "[SystemFolder]ostrimo.dll")
set(library_x64 "[System64Folder]ostrimo.dll")
set(program "[INSTALLDIR]Vantrel.exe")

foreach(arch x86 x64)
  set(sql)
  mail_client_registry_values(MAIL_CLIENT_ROWS sql ${mail_client_table} MailClient "${program}" "${library_${arch}}")
  mail_client_registry_values(MAIL_CLIENT_ROWS_64 sql ${mail_client_table} MailClient64_ "${program}" "${library_${arch}}"
                              "(default)" DllPath)
  mail_defaults_wix(${mail_defaults_table} ${arch} MAIL_DEFAULT)
  list(APPEND sql ${MAIL_DEFAULT_SQL})
  set(wxs ${CMAKE_CURRENT_BINARY_DIR}/vantrel-${arch}.wxs)
  set(sql_file ${CMAKE_CURRENT_BINARY_DIR}/vantrel-${arch}.sql)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/vantrel.wxs.in ${wxs} @ONLY)
  list(JOIN sql "\n" sql)
  file(CONFIGURE OUTPUT ${sql_file} CONTENT "${sql}\n" @ONLY)

  foreach(version ${RELEASE_VERSION} ${MSI_OLD_VERSION})
    set(signing)
    if(version STREQUAL RELEASE_VERSION)
      set(package ${CMAKE_BINARY_DIR}/Vantrel-${version}-${arch}.msi)
      list(APPEND MSI_PACKAGES ${package})
      if(NOT VANTREL_SIGN_PKCS12 STREQUAL "")
        set(signing -DSIGN_CONFIG=${signing_config})
      endif()
    else()
      set(package ${CMAKE_CURRENT_BINARY_DIR}/msi-old/Vantrel-${version}-${arch}.msi)
      list(APPEND MSI_OLD_PACKAGES ${package})
    endif()
    add_custom_command(OUTPUT ${package}
      COMMAND ${CMAKE_COMMAND} -DWIXL=${WIXL_EXECUTABLE} -DMSIBUILD=${MSIBUILD_EXECUTABLE} -DMSIINFO=${MSIINFO_EXECUTABLE}
              -DARCH=${arch} -DVERSION=${version} -DWXS=${wxs} -DSQL=${sql_file}
              -DVANTREL_EXE=${SHIPPED_VANTREL_EXE} -DOSTRIMO_DLL=${SHIPPED_OSTRIMO_DLL}
              -DOSTRIMO64_DLL=${SHIPPED_OSTRIMO64_DLL} -DACTIONS_DLL=${SHIPPED_ACTIONS_DLL}
              -DCHECKER_EXE=${SHIPPED_CHECKER_EXE} -DCHECKER64_EXE=${SHIPPED_CHECKER64_EXE}
              -DUSER_GUIDE=${user_guide} -DASSOCIATIONS=${associations} -DLICENSE=${license} -DICON=${setup_icon}
              ${signing} -DOUTPUT=${package} -P ${CMAKE_CURRENT_LIST_DIR}/build_msi.cmake
      DEPENDS ${wxs} ${sql_file} ${CMAKE_CURRENT_LIST_DIR}/build_msi.cmake ${user_guide} ${associations}
              ${license} ${setup_icon}
              ${shipped_files} ${sign_inputs}
      COMMENT "Building the Windows Installer package Vantrel-${version}-${arch}.msi"
      VERBATIM)
  endforeach()
endforeach()

add_custom_target(msi DEPENDS ${MSI_PACKAGES})
add_custom_target(msi_old_packages DEPENDS ${MSI_OLD_PACKAGES})

add_test(NAME msi_tables
         COMMAND ${CMAKE_COMMAND} -DMSIINFO=${MSIINFO_EXECUTABLE} -DTABLE=${mail_client_table} -DDEFAULTS=${mail_defaults_table}
                 "-DPACKAGES=${MSI_PACKAGES}" -DVANTREL_EXE=$<TARGET_FILE:Vantrel> -DOSTRIMO_DLL=$<TARGET_FILE:ostrimo>
                 -DOSTRIMO64_DLL=${OSTRIMO64_DLL} -DACTIONS_DLL=${SHIPPED_ACTIONS_DLL} -DUSER_GUIDE=${user_guide}
                 -DCHECKER_EXE=$<TARGET_FILE:VantrelCheck> -DCHECKER64_EXE=${CHECKER64_EXE}
                 -DASSOCIATIONS=${associations} -DLICENSE=${license} -DICON=${setup_icon} -DVERSION=${RELEASE_VERSION}
                 -P ${CMAKE_CURRENT_LIST_DIR}/tests/msi_tables.cmake)

# One program, as the setup's test: the x86 package in a 32-bit prefix, the x64 package in a WoW64 one.
file(RELATIVE_PATH msi_old_dir_from_bin ${CMAKE_RUNTIME_OUTPUT_DIRECTORY} ${CMAKE_CURRENT_BINARY_DIR}/msi-old)
file(RELATIVE_PATH mail_client_table_from_bin ${CMAKE_RUNTIME_OUTPUT_DIRECTORY} ${mail_client_table})
add_release_wine_test(msi tests/msi_wine_test.cpp
  DEFINITIONS MSI_DIR_FROM_BIN="${msi_dir_from_bin}" MSI_OLD_DIR_FROM_BIN="${msi_old_dir_from_bin}"
              MAIL_CLIENT_TABLE_FROM_BIN="${mail_client_table_from_bin}" MSI_OLD_VERSION="${MSI_OLD_VERSION}"
  DEPENDS msi msi_old_packages)
