; Vantrel's setup program. It puts Vantrel.exe into the program folder and ostrimo.dll into the system
; folder, and lets Vantrel register itself, so that the mail-client entry names the installed files.
; Windows 10 and 11 list a mailto handler only when it also registers its capabilities; those keys are
; the setup's own and stay outside Vantrel's mail-client key, whose removal stops at any subkey that
; Vantrel did not create.
;
; Both bitnesses from one DllPath: the dispatcher loads the provider named by DllPath into the calling
; program, so a 64-bit program needs a 64-bit library. On 64-bit Windows the 32-bit library goes into
; the 32-bit system folder (SysWOW64) and the 64-bit one into System32, and DllPath names
; C:\Windows\system32\ostrimo.dll: the file-system redirector turns that path into SysWOW64's copy in
; a 32-bit program and leaves it System32's in a 64-bit one.
;
; makensis -DVERSION=a.b.c.d -DVANTREL_EXE=... -DOSTRIMO_DLL=... -DOSTRIMO64_DLL=... -DUSER_GUIDE=...
;          -DOUTFILE=... [-DSIGN_COMMAND=...] vantrel.nsi

!macro Require NAME
  !ifndef ${NAME}
    !error "makensis -D${NAME}=... is missing"
  !endif
!macroend
!insertmacro Require VERSION
!insertmacro Require VANTREL_EXE
!insertmacro Require OSTRIMO_DLL
!insertmacro Require OSTRIMO64_DLL
!insertmacro Require USER_GUIDE
!insertmacro Require OUTFILE
; SIGN_COMMAND signs the file named after it in place: the uninstaller before it is packed, the setup last.
!ifdef SIGN_COMMAND
  !uninstfinalize '${SIGN_COMMAND} "%1"' = 0
  !finalize '${SIGN_COMMAND} "%1"' = 0
!endif

Unicode true
ManifestDPIAware true
SetCompressor /SOLID lzma
; Everything it writes lies under HKLM or Program Files.
RequestExecutionLevel admin

!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh
!include Sections.nsh
!include x64.nsh

!define PUBLISHER "The Vantrel developers"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Vantrel"
!define MAIL_CLIENTS_KEY "SOFTWARE\Clients\Mail"
!define USER_MAIL_CLIENTS_KEY "Software\Clients\Mail"
!define PROGID_KEY "SOFTWARE\Classes\Vantrel.mailto"
!define APP_KEY "SOFTWARE\Vantrel"
!define CAPABILITIES_KEY "SOFTWARE\Vantrel\Capabilities"
!define REGISTERED_APPS_KEY "SOFTWARE\RegisteredApplications"
; Vantrel.exe's one icon group.
!define ICON_RESOURCE "-101"
; Exit codes beside NSIS's own 0 (done), 1 (cancelled) and 2 (refused, here: a bad switch).
!define EXIT_NOT_REGISTERED 3

Name "Vantrel"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES32\Vantrel"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
ShowInstDetails show
ShowUninstDetails show

Var Registered

!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_SMALLDESC
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\USER-GUIDE.html"
!define MUI_FINISHPAGE_SHOWREADME_TEXT "Open the user guide"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

VIProductVersion "${VERSION}"
VIFileVersion "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductName" "Vantrel"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileDescription" "Vantrel setup"
VIAddVersionKey /LANG=${LANG_ENGLISH} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "LegalCopyright" "Copyright (c) ${PUBLISHER}, MIT License"

; The shell (64-bit on 64-bit Windows) reads the capabilities through RegisteredApplications in its own
; view; a 32-bit setup would otherwise put HKLM\SOFTWARE\Vantrel under WOW6432Node, out of its sight.
!macro NativeRegView
  ${If} ${RunningX64}
    SetRegView 64
  ${EndIf}
!macroend

Section "Vantrel (required)" SecVantrel
  SectionIn RO
  ; 1.2.0.0 put the library beside Vantrel.exe. Vantrel searches its own folder first, so a copy left
  ; there would be registered again and leave 64-bit programs unserved.
  Delete /REBOOTOK "$INSTDIR\ostrimo.dll"
  SetOutPath "$INSTDIR"
  File "/oname=Vantrel.exe" "${VANTREL_EXE}"
  File "/oname=USER-GUIDE.html" "${USER_GUIDE}"
  SetShellVarContext all
  CreateShortcut "$SMPROGRAMS\Vantrel user guide.lnk" "$INSTDIR\USER-GUIDE.html"
  SetShellVarContext current
  WriteUninstaller "$INSTDIR\uninstall.exe"
  ; $SYSDIR is the 32-bit system folder for this 32-bit setup: SysWOW64 on 64-bit Windows.
  SetOutPath "$SYSDIR"
  File "/oname=ostrimo.dll" "${OSTRIMO_DLL}"
  ${If} ${RunningX64}
    ${DisableX64FSRedirection}
    SetOutPath "$WINDIR\System32"
    File "/oname=ostrimo.dll" "${OSTRIMO64_DLL}"
    ${EnableX64FSRedirection}
  ${EndIf}
  SetOutPath "$INSTDIR"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Vantrel"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Vantrel.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0

  ; Quoted, so that Vantrel records its installed path as its own. It finds ostrimo.dll in the system
  ; folder, and records it as C:\Windows\system32\ostrimo.dll even on 64-bit Windows, where this
  ; 32-bit setup and Vantrel see SysWOW64 under that name.
  DetailPrint "Registering Vantrel as a mail client"
  ExecWait '"$INSTDIR\Vantrel.exe" -install'
  ; Its exit code is 1 whatever happened; the entry itself tells. Short forms, so that differences of
  ; case or of long and short names do not count.
  ReadRegStr $R2 HKLM "${MAIL_CLIENTS_KEY}\Vantrel" "DllPath"
  GetFullPathName /SHORT $0 $R2
  GetFullPathName /SHORT $1 "$SYSDIR\ostrimo.dll"
  ${If} $0 != ""
  ${AndIf} $0 == $1
    StrCpy $Registered 1
    ; HKLM\SOFTWARE\Clients is one key for both views on Windows 7 and later, so this writes the same
    ; values again; where the views are apart (Vista, Wine) it is what the 64-bit dispatcher reads.
    ${If} ${RunningX64}
      SetRegView 64
      WriteRegStr HKLM "${MAIL_CLIENTS_KEY}\Vantrel" "" "Vantrel"
      WriteRegStr HKLM "${MAIL_CLIENTS_KEY}\Vantrel" "DllPath" $R2
      SetRegView default
    ${EndIf}
  ${Else}
    StrCpy $Registered 0
    DetailPrint "Vantrel's registration did not complete; see the user guide"
    SetErrorLevel ${EXIT_NOT_REGISTERED}
  ${EndIf}

  !insertmacro NativeRegView
  ; The open command is the one Vantrel's own registration writes.
  WriteRegStr HKLM "${PROGID_KEY}" "" "URL:MailTo Protocol"
  WriteRegStr HKLM "${PROGID_KEY}" "URL Protocol" ""
  WriteRegStr HKLM "${PROGID_KEY}\DefaultIcon" "" "$INSTDIR\Vantrel.exe,${ICON_RESOURCE}"
  WriteRegStr HKLM "${PROGID_KEY}\shell\open\command" "" '"$INSTDIR\Vantrel.exe" /%1'
  WriteRegStr HKLM "${CAPABILITIES_KEY}" "ApplicationName" "Vantrel"
  WriteRegStr HKLM "${CAPABILITIES_KEY}" "ApplicationDescription" "Hands mailto links and programs' send-by-mail to Corvenu."
  WriteRegStr HKLM "${CAPABILITIES_KEY}" "ApplicationIcon" "$INSTDIR\Vantrel.exe,${ICON_RESOURCE}"
  WriteRegStr HKLM "${CAPABILITIES_KEY}\UrlAssociations" "mailto" "Vantrel.mailto"
  ; Ties the capabilities to the mail-client entry, so that Default Programs sets both together.
  WriteRegStr HKLM "${CAPABILITIES_KEY}\StartMenu" "Mail" "Vantrel"
  WriteRegStr HKLM "${REGISTERED_APPS_KEY}" "Vantrel" "${CAPABILITIES_KEY}"
  SetRegView default
  ; SHCNE_ASSOCCHANGED: the shell rereads the associations now rather than at the next sign-in.
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd

Section "Make Vantrel the default for programs' send-by-mail" SecDefaultMail
  ; A default that names a missing client would break every program's send-by-mail.
  ${If} $Registered == 1
    WriteRegStr HKLM "${MAIL_CLIENTS_KEY}" "" "Vantrel"
    ${If} ${RunningX64}
      SetRegView 64
      WriteRegStr HKLM "${MAIL_CLIENTS_KEY}" "" "Vantrel"
      SetRegView default
    ${EndIf}
    ; The dispatcher asks the user's own choice first.
    WriteRegStr HKCU "${USER_MAIL_CLIENTS_KEY}" "" "Vantrel"
  ${EndIf}
SectionEnd

!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${SecVantrel} "Vantrel.exe and ostrimo.dll (for 32-bit and 64-bit programs), entered as the mail client $\"Vantrel$\" and offered to Windows as a mailto handler."
  !insertmacro MUI_DESCRIPTION_TEXT ${SecDefaultMail} "Programs that send documents by mail (Simple MAPI) hand them to Corvenu through Vantrel. Mailto links are chosen in Windows' Default apps."
!insertmacro MUI_FUNCTION_DESCRIPTION_END

; /DEFAULTMAIL=1 or /DEFAULTMAIL=0 sets the option; without it the option is on, except in a silent
; install, which changes no default unless asked to.
Function .onInit
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/DEFAULTMAIL=" $R1
  ${If} ${Errors}
    ${If} ${Silent}
      !insertmacro UnselectSection ${SecDefaultMail}
    ${EndIf}
  ${ElseIf} $R1 == "1"
    !insertmacro SelectSection ${SecDefaultMail}
  ${ElseIf} $R1 == "0"
    !insertmacro UnselectSection ${SecDefaultMail}
  ${Else}
    MessageBox MB_OK|MB_ICONSTOP "/DEFAULTMAIL= takes 1 or 0, not $\"$R1$\"." /SD IDOK
    SetErrorLevel 2
    Quit
  ${EndIf}
FunctionEnd

Section "Uninstall"
  DetailPrint "Removing Vantrel's mail-client entry"
  ; Vantrel also deletes HKLM's default mail client, whatever it names.
  ExecWait '"$INSTDIR\Vantrel.exe" -uninstall'

  ; What Vantrel's removal cannot reach where the views are apart: the 64-bit view's copy, and its
  ; default only where it names Vantrel.
  ${If} ${RunningX64}
    SetRegView 64
    DeleteRegValue HKLM "${MAIL_CLIENTS_KEY}\Vantrel" "DllPath"
    DeleteRegValue HKLM "${MAIL_CLIENTS_KEY}\Vantrel" ""
    DeleteRegKey /ifempty HKLM "${MAIL_CLIENTS_KEY}\Vantrel"
    ReadRegStr $0 HKLM "${MAIL_CLIENTS_KEY}" ""
    ${If} $0 == "Vantrel"
      DeleteRegValue HKLM "${MAIL_CLIENTS_KEY}" ""
    ${EndIf}
    SetRegView default
  ${EndIf}

  ReadRegStr $0 HKCU "${USER_MAIL_CLIENTS_KEY}" ""
  ${If} $0 == "Vantrel"
    DeleteRegValue HKCU "${USER_MAIL_CLIENTS_KEY}" ""
    ; These keys belong to the platform: they go only when nothing, not even a value, is left in them.
    DeleteRegKey /ifempty HKCU "${USER_MAIL_CLIENTS_KEY}"
    DeleteRegKey /ifempty HKCU "Software\Clients"
  ${EndIf}

  !insertmacro NativeRegView
  DeleteRegKey HKLM "${PROGID_KEY}"
  DeleteRegKey HKLM "${APP_KEY}"
  DeleteRegValue HKLM "${REGISTERED_APPS_KEY}" "Vantrel"
  DeleteRegKey /ifempty HKLM "${REGISTERED_APPS_KEY}"
  SetRegView default
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'

  ; A program that has sent mail may still hold ostrimo.dll; it then goes at the next restart.
  Delete /REBOOTOK "$INSTDIR\Vantrel.exe"
  Delete /REBOOTOK "$SYSDIR\ostrimo.dll"
  ${If} ${RunningX64}
    ${DisableX64FSRedirection}
    Delete /REBOOTOK "$WINDIR\System32\ostrimo.dll"
    ${EnableX64FSRedirection}
  ${EndIf}
  Delete "$INSTDIR\USER-GUIDE.html"
  SetShellVarContext all
  Delete "$SMPROGRAMS\Vantrel user guide.lnk"
  SetShellVarContext current
  Delete "$INSTDIR\uninstall.exe"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  ; Last, and never with /r: the folder goes only when nothing of the user's is left in it.
  RMDir /REBOOTOK "$INSTDIR"
SectionEnd
