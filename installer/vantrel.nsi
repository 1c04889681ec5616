; Vantrel's setup program. It puts Vantrel.exe into the program folder and ostrimo.dll into the system
; folder, and writes the mail-client entry itself, value for value as `Vantrel.exe -install` would
; (mail_client_entry.nsh, generated from mail_client_entry.txt): the program's registration ends with a
; box, and a deployment in session 0 has no one to press it. Windows 10 and 11 list a mailto handler
; only when it also registers its capabilities; those keys are the setup's own and stay outside the
; mail-client key.
;
; Both bitnesses from one DllPath: the dispatcher loads the provider named by DllPath into the calling
; program, so a 64-bit program needs a 64-bit library. On 64-bit Windows the 32-bit library goes into
; the 32-bit system folder (SysWOW64) and the 64-bit one into System32, and DllPath names
; C:\Windows\system32\ostrimo.dll: the file-system redirector turns that path into SysWOW64's copy in
; a 32-bit program and leaves it System32's in a 64-bit one.
;
; makensis -DVERSION=a.b.c.d -DVANTREL_EXE=... -DOSTRIMO_DLL=... -DOSTRIMO64_DLL=... -DUSER_GUIDE=...
;          -DCHECKER_EXE=... -DCHECKER64_EXE=...
;          -DMAIL_CLIENT_ENTRY=mail_client_entry.nsh -DMAIL_DEFAULTS=mail_defaults.nsh -DACTIONS_DLL=...
;          -DASSOCIATIONS=... -DICON=... -DWIZARD_BITMAP=... -DHEADER_BITMAP=... -DLICENSE=... -DOUTFILE=...
;          [-DSIGN_COMMAND=...] vantrel.nsi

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
!insertmacro Require CHECKER_EXE
!insertmacro Require CHECKER64_EXE
!insertmacro Require OUTFILE
!insertmacro Require MAIL_CLIENT_ENTRY
!insertmacro Require MAIL_DEFAULTS
!insertmacro Require ACTIONS_DLL
!insertmacro Require ASSOCIATIONS
!insertmacro Require ICON
!insertmacro Require WIZARD_BITMAP
!insertmacro Require HEADER_BITMAP
!insertmacro Require LICENSE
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
!include WinVer.nsh
!include x64.nsh
!include "${MAIL_CLIENT_ENTRY}"
!include "${MAIL_DEFAULTS}"

!define PUBLISHER "The Vantrel developers"
!define CHECK_SHORTCUT "Check the mail set-up.lnk"
!define GUIDE_SHORTCUT "Vantrel user guide.lnk"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Vantrel"
!define MAIL_CLIENTS_KEY "SOFTWARE\Clients\Mail"
!define USER_MAIL_CLIENTS_KEY "Software\Clients\Mail"
!define PROGID_KEY "SOFTWARE\Classes\Vantrel.mailto"
!define APP_KEY "SOFTWARE\Vantrel"
!define CAPABILITIES_KEY "SOFTWARE\Vantrel\Capabilities"
!define REGISTERED_APPS_KEY "SOFTWARE\RegisteredApplications"
; Vantrel.exe's one icon group.
!define ICON_RESOURCE "-101"
; Exit codes beside NSIS's own 0 (done), 1 (cancelled) and 2 (refused, here: a bad switch; for the
; uninstaller: something of ours could not be removed). Nothing is installed or changed with 3 or 4.
!define EXIT_NOT_REGISTERED 3
!define EXIT_PACKAGE_INSTALLED 4
; The Windows Installer packages' upgrade codes (vantrel.wxs.in), x64 and x86.
!define PACKAGE_UPGRADE_CODES "{5B0E6C1D-3F7A-4E2B-9C61-2D8A4F03E715} {8E4A2F90-61C3-4B7D-A5E8-0C9D3B174F26}"
; The installers' actions library (actions/default_mail_actions.cpp): it decides and does what the
; setup does with the defaults and the restart list, in $PLUGINSDIR for the setup and the uninstaller.
; Each call unloads it again (?u): a library still loaded at the exit would keep $PLUGINSDIR for the restart.
!define ACTIONS "$PLUGINSDIR\default_mail_actions"

Name "Vantrel"
OutFile "${OUTFILE}"
BrandingText "Vantrel ${VERSION}"
InstallDir "$PROGRAMFILES32\Vantrel"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
ShowInstDetails show
ShowUninstDetails show

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_WELCOMEFINISHPAGE_BITMAP "${WIZARD_BITMAP}"
!define MUI_UNWELCOMEFINISHPAGE_BITMAP "${WIZARD_BITMAP}"
!define MUI_HEADERIMAGE
!define MUI_HEADERIMAGE_RIGHT
!define MUI_HEADERIMAGE_BITMAP "${HEADER_BITMAP}"
!define MUI_HEADERIMAGE_UNBITMAP "${HEADER_BITMAP}"
!define MUI_ABORTWARNING
!define MUI_WELCOMEPAGE_TITLE "Welcome to the setup of Vantrel ${VERSION}"
!define MUI_WELCOMEPAGE_TEXT "Vantrel hands mailto links and other programs' $\"send by mail$\" to Corvenu.$\r$\n$\r$\nInstall Corvenu first: Vantrel finds it through the record that Corvenu's own setup leaves.$\r$\n$\r$\nThe setup needs administrator rights. It puts Vantrel into a folder of its own and its two libraries into Windows' system folders.$\r$\n$\r$\nClick Next to continue."
!insertmacro MUI_PAGE_WELCOME
!define MUI_LICENSEPAGE_TEXT_TOP "Vantrel is free software under the MIT License."
!define MUI_LICENSEPAGE_TEXT_BOTTOM "The licence is installed beside the user guide, as LICENSE.txt. Click I Agree to continue."
!insertmacro MUI_PAGE_LICENSE "${LICENSE}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_COMPONENTS
; The progress page stays until Next, so that its list of steps can be read.
!define MUI_FINISHPAGE_NOAUTOCLOSE
!insertmacro MUI_PAGE_INSTFILES
; Ticked: the check shows at once whether the chain to Corvenu holds. MUI has two options of its own,
; so this one takes the guide's slot and the guide gets a box of its own, below it (FinishPageShow).
!define MUI_FINISHPAGE_SHOWREADME ""
!define MUI_FINISHPAGE_SHOWREADME_TEXT "Check the mail set-up"
!define MUI_FINISHPAGE_SHOWREADME_FUNCTION RunTheCheck
!define MUI_PAGE_CUSTOMFUNCTION_SHOW FinishPageShow
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE FinishPageLeave
; Ticked: Windows lets only the user choose the mailto handler, and this page takes them there.
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "Choose Vantrel for mailto links in Default apps"
!define MUI_FINISHPAGE_RUN_FUNCTION OpenDefaultApps
!insertmacro MUI_PAGE_FINISH
; The default of each list of mail clients before the uninstall, for the confirmation page and the
; details list; "-" where there was none.
Var UnDefaultMailText
Var UnMachineDefault
Var UnMachineDefault64
Var UnUserDefault
; What becomes of the default mail program, as un.onInit found it.
!define MUI_UNCONFIRMPAGE_TEXT_TOP "Vantrel will be removed from the folder below. $UnDefaultMailText"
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

; The option, for the list of mail clients named in mail_defaults.txt: the library remembers the
; client that the default names, unless it is Vantrel's own, and makes Vantrel the default.
!macro WriteMailDefault NAME
  System::Call '${ACTIONS}::SetupWriteDefaultMail(w "${NAME}") i .r0 ?u'
!macroend

; The files of the program folder, as the setup places them.
!macro RemoveInstalledFiles FOLDER
  Delete /REBOOTOK "${FOLDER}\Vantrel.exe"
  Delete /REBOOTOK "${FOLDER}\VantrelCheck.exe"
  Delete /REBOOTOK "${FOLDER}\VantrelCheck64.exe"
  Delete /REBOOTOK "${FOLDER}\USER-GUIDE.html"
  Delete /REBOOTOK "${FOLDER}\LICENSE.txt"
  Delete /REBOOTOK "${FOLDER}\Vantrel-DefaultAppAssociations.xml"
  Delete /REBOOTOK "${FOLDER}\uninstall.exe"
!macroend

; The uninstaller's removal of a file of ours: deleted now, or at the restart where it is in use or
; cannot be deleted. Delete /REBOOTOK says nothing when the schedule fails too, so the restart list
; itself is asked; a file that is neither deleted nor on it sets $R9, and the removal is incomplete.
!macro RemoveOurFile FILE
  Delete /REBOOTOK "${FILE}"
  ${If} ${FileExists} "${FILE}"
    System::Call '${ACTIONS}::IsDeletedAtTheRestart(w "${FILE}") i .r0 ?u'
    ${If} $0 != 1
      DetailPrint "Neither deleted nor scheduled for deletion at the restart: ${FILE}"
      StrCpy $R9 1
    ${EndIf}
  ${EndIf}
!macroend

; A file that a program holds (a library, or this uninstaller running in place) is renamed into FOLDER
; first, so that only that name waits for the restart and a reinstall before it writes a file that the
; schedule does not touch. Libraries go by their real paths: a 32-bit setup sees SysWOW64 as $SYSDIR,
; but a deletion scheduled for the restart names the path as the system reads it then.
!macro RemoveHeld FILE FOLDER
  ClearErrors
  Delete "${FILE}"
  ${If} ${Errors}
    ClearErrors
    GetTempFileName $0 "${FOLDER}"
    Delete $0
    Rename "${FILE}" $0
    ${If} ${Errors}
      !insertmacro RemoveOurFile "${FILE}"
    ${Else}
      !insertmacro RemoveOurFile $0
    ${EndIf}
  ${EndIf}
!macroend

; An earlier uninstall may have left its running uninstaller, the folder or a library for deletion at
; the restart, by name: the uninstaller cannot rename itself. That restart must not take what this
; install writes, so the library takes those pairs off the list one at a time; other programs' stay.
Function KeepInstalledFilesFromTheRestart
  ${Do}
    System::Call '${ACTIONS}::TakeInstalledFileFromTheRestart(w "$INSTDIR", w .r1, i ${NSIS_MAX_STRLEN}) i .r0 ?u'
    ${If} $0 != 1
      ${Break}
    ${EndIf}
    DetailPrint "No longer deleted at the restart: $1"
  ${Loop}
FunctionEnd

; Set by .onInit: Corvenu's setup record is missing or names no corvenu.exe.
Var CorvenuMissing

; What was there before this setup, for a failure to leave it so and for a move to another folder.
Var EarlierInstallation ; its UninstallString, empty where none
Var EarlierFolder
Var EarlierLibraries ; 1 where the libraries were in the system folders
Var FailedFile

; What could not be written ends the installation: said at once, and undone by .onInstFailed, which
; the pages call only once the user closes them.
!macro FailInstallAt WHAT
  StrCpy $FailedFile "${WHAT}"
  DetailPrint "Cannot write $FailedFile; nothing is installed"
  MessageBox MB_OK|MB_ICONSTOP "Vantrel could not be installed: $FailedFile cannot be written. Nothing was installed." /SD IDOK
  Abort
!macroend

; A file this setup places. The first one that cannot be written ends the installation: silent NSIS
; would otherwise go on without it.
!macro PlaceFile NAME SOURCE
  ClearErrors
  File "/oname=${NAME}" "${SOURCE}"
  ${If} ${Errors}
    !insertmacro FailInstallAt "$OUTDIR\${NAME}"
  ${EndIf}
!macroend

; The folder that the files go into; it cannot be made where its parent cannot be written.
!macro PlaceFolder FOLDER
  ClearErrors
  SetOutPath "${FOLDER}"
  ${If} ${Errors}
    !insertmacro FailInstallAt "${FOLDER}"
  ${EndIf}
!macroend

Section "Vantrel (required)" SecVantrel
  SectionIn RO
  ${If} $CorvenuMissing == 1
    DetailPrint "Corvenu was not found (HKLM\SOFTWARE\NUVELT\CORVENU\Setup, InstallFolder); installing anyway."
  ${EndIf}
  ReadRegStr $EarlierInstallation HKLM "${UNINSTALL_KEY}" "UninstallString"
  ReadRegStr $EarlierFolder HKLM "${UNINSTALL_KEY}" "InstallLocation"
  StrCpy $EarlierLibraries 0
  ${If} ${FileExists} "$SYSDIR\ostrimo.dll"
    StrCpy $EarlierLibraries 1
  ${EndIf}

  ; Before the deletion below, which is this install's own.
  Call KeepInstalledFilesFromTheRestart
  ; Releases before 1.2.1.0 put the library beside Vantrel.exe. Vantrel searches its own folder first,
  ; so a copy left there would be registered again by a hand registration and leave 64-bit programs
  ; unserved.
  Delete /REBOOTOK "$INSTDIR\ostrimo.dll"
  ; The files first: where one cannot be written, nothing in the registry has changed.
  !insertmacro PlaceFolder "$INSTDIR"
  !insertmacro PlaceFile Vantrel.exe "${VANTREL_EXE}"
  !insertmacro PlaceFile USER-GUIDE.html "${USER_GUIDE}"
  !insertmacro PlaceFile LICENSE.txt "${LICENSE}"
  !insertmacro PlaceFile Vantrel-DefaultAppAssociations.xml "${ASSOCIATIONS}"
  ; The checkers stand beside each other: each runs its twin from its own folder for the other bitness.
  !insertmacro PlaceFile VantrelCheck.exe "${CHECKER_EXE}"
  ${If} ${RunningX64}
    !insertmacro PlaceFile VantrelCheck64.exe "${CHECKER64_EXE}"
  ${EndIf}
  ClearErrors
  WriteUninstaller "$INSTDIR\uninstall.exe"
  ${If} ${Errors}
    !insertmacro FailInstallAt "$INSTDIR\uninstall.exe"
  ${EndIf}
  ; $SYSDIR is the 32-bit system folder for this 32-bit setup: SysWOW64 on 64-bit Windows.
  !insertmacro PlaceFolder "$SYSDIR"
  !insertmacro PlaceFile ostrimo.dll "${OSTRIMO_DLL}"
  ${If} ${RunningX64}
    ${DisableX64FSRedirection}
    !insertmacro PlaceFolder "$WINDIR\System32"
    !insertmacro PlaceFile ostrimo.dll "${OSTRIMO64_DLL}"
    ${EnableX64FSRedirection}
  ${EndIf}
  SetOutPath "$INSTDIR"

  ; Then the entry: where the list of mail clients cannot be written, the files go again.
  ClearErrors
  !insertmacro WriteMailClientEntry
  ; HKLM\SOFTWARE\Clients is one key for both views on Windows 7 and later, so this writes the same
  ; values again; where the views are apart (Vista, Wine) it is what the 64-bit dispatcher reads.
  ${If} ${RunningX64}
    SetRegView 64
    !insertmacro WriteMailClientDispatcherValues
    SetRegView default
  ${EndIf}
  ${If} ${Errors}
    !insertmacro FailInstallAt "the list of mail clients (HKLM\${MAIL_CLIENTS_KEY})"
  ${EndIf}
  ; Past the last failure, so that an earlier installation's shortcut stays where this one fails.
  ; The checker's console stays open until Enter when a shortcut starts it: no arguments needed.
  SetShellVarContext all
  CreateShortcut "$SMPROGRAMS\${GUIDE_SHORTCUT}" "$INSTDIR\USER-GUIDE.html"
  CreateShortcut "$SMPROGRAMS\${CHECK_SHORTCUT}" "$INSTDIR\VantrelCheck.exe"
  SetShellVarContext current

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Vantrel"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Vantrel.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  ; _?= runs the uninstaller in place, so that its caller waits for the removal and gets its exit code.
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S _?=$INSTDIR'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ; What this section installs, in KiB: FileFunc's GetSize would show its raw count in the status line.
  SectionGetSize ${SecVantrel} $0
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0

  !insertmacro NativeRegView
  ; The open command is the one of the mail-client entry.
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

  ; A setup into another folder moves the installation: the old folder's files go, as the library beside
  ; Vantrel.exe does above, and the folder with them where nothing of the user's is left in it.
  ${If} $EarlierInstallation != ""
  ${AndIf} $EarlierFolder != ""
  ${AndIf} $EarlierFolder != $INSTDIR
    DetailPrint "Removing the earlier installation in $EarlierFolder"
    !insertmacro RemoveInstalledFiles $EarlierFolder
    Delete /REBOOTOK "$EarlierFolder\ostrimo.dll"
    RMDir /REBOOTOK $EarlierFolder
  ${EndIf}
SectionEnd

; A failure of the required section (a file or the list of mail clients that cannot be written, or the
; user's Abort at a file): what this setup placed goes, what was there before stays, and the exit code
; is 3 with nothing installed. Nothing of the registry has changed by then but the entry, and the
; defaults come later.
Function .onInstFailed
  ; Out of the folder, which cannot go while it is the current one.
  SetOutPath "$TEMP"
  ${If} $EarlierInstallation == ""
    !insertmacro RemoveMailClientEntry
    ${If} ${RunningX64}
      SetRegView 64
      !insertmacro RemoveMailClientDispatcherValues
      SetRegView default
    ${EndIf}
  ${EndIf}
  ${If} $EarlierInstallation == ""
  ${OrIf} $EarlierFolder != $INSTDIR
    !insertmacro RemoveInstalledFiles $INSTDIR
    RMDir $INSTDIR
  ${EndIf}
  ${If} $EarlierLibraries != 1
    Delete "$SYSDIR\ostrimo.dll"
    ${If} ${RunningX64}
      ${DisableX64FSRedirection}
      Delete "$WINDIR\System32\ostrimo.dll"
      ${EnableX64FSRedirection}
    ${EndIf}
  ${EndIf}
  SetErrorLevel ${EXIT_NOT_REGISTERED}
FunctionEnd

Section "Default mail program" SecDefaultMail
  ; The machine's, in each view, and the user's own, which the dispatcher asks first.
  !insertmacro ForEachMailDefault WriteMailDefault
SectionEnd

!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${SecVantrel} "Vantrel.exe and ostrimo.dll for 32-bit and 64-bit programs. Adds Vantrel to Windows' mail programs and to Default apps."
  !insertmacro MUI_DESCRIPTION_TEXT ${SecDefaultMail} "Makes Vantrel the default mail program, for this computer and for you: send-by-mail opens Corvenu. Mailto links are chosen in Windows' settings."
!insertmacro MUI_FUNCTION_DESCRIPTION_END

; Windows' own page for choosing defaults, at Vantrel where Windows can point at one application.
Function OpenDefaultApps
  ${If} ${AtLeastBuild} 22000
    ClearErrors
    ExecShell "open" "ms-settings:defaultapps?registeredAppMachine=Vantrel"
    ${If} ${Errors}
      ExecShell "open" "ms-settings:defaultapps"
    ${EndIf}
  ${ElseIf} ${AtLeastWin10}
    ExecShell "open" "ms-settings:defaultapps"
  ${Else}
    Exec '"$SYSDIR\control.exe" /name Microsoft.DefaultPrograms'
  ${EndIf}
FunctionEnd

; The finish page's options beside MUI's two: the guide, not ticked.
Var FinishPageGuide

Function FinishPageShow
  ${NSD_CreateCheckbox} 120u 130u 195u 10u "Open the user guide"
  Pop $FinishPageGuide
  SetCtlColors $FinishPageGuide "${MUI_TEXTCOLOR}" "${MUI_BGCOLOR}"
FunctionEnd

Function FinishPageLeave
  ${NSD_GetState} $FinishPageGuide $0
  ${If} $0 == ${BST_CHECKED}
    ExecShell "open" "$INSTDIR\USER-GUIDE.html"
  ${EndIf}
FunctionEnd

; Not ExecWait: the checker's console waits for Enter.
Function RunTheCheck
  Exec '"$INSTDIR\VantrelCheck.exe"'
FunctionEnd

; Corvenu is found as Vantrel finds it: the folder that its 32-bit setup's record names, as it stands,
; with corvenu.exe in it. Without it Vantrel can send nothing; the user decides, before anything is
; installed, and a silent install goes on and says so in its details.
Function WarnWithoutCorvenu
  StrCpy $CorvenuMissing 0
  SetRegView 32
  ClearErrors
  ReadRegStr $0 HKLM "SOFTWARE\NUVELT\CORVENU\Setup" "InstallFolder"
  ${If} ${Errors}
    StrCpy $CorvenuMissing 1
  ${ElseIfNot} ${FileExists} "$0\corvenu.exe"
    StrCpy $CorvenuMissing 1
  ${EndIf}
  SetRegView default
  ${If} $CorvenuMissing == 1
  ${AndIfNot} ${Silent}
    MessageBox MB_OKCANCEL|MB_ICONEXCLAMATION "Corvenu was not found on this computer.$\r$\n$\r$\nVantrel hands all mail to Corvenu: install Corvenu, or Vantrel cannot send anything.$\r$\n$\r$\nInstall Vantrel anyway?" IDOK install_anyway
    ; As any other cancel of the setup.
    SetErrorLevel 1
    Quit
  ${EndIf}
  install_anyway:
FunctionEnd

; /D= (last on the command line, and whole) through a file: NSIS would take its default folder in
; silence and install there. Refused as the other bad switches are, before anything changes.
Function RefuseAFolderBelowAFile
  ; NSIS cuts /D= off $CMDLINE; the process's own command line still has it.
  System::Call 'kernel32::GetCommandLineW() w .R0'
  ClearErrors
  ${GetOptions} $R0 "/D=" $R1
  ${If} ${Errors}
    Return
  ${EndIf}
  StrCpy $R2 $R1
  ${Do}
    ${If} ${FileExists} "$R2"
      ${IfNot} ${FileExists} "$R2\*.*"
        MessageBox MB_OK|MB_ICONSTOP "/D= names $\"$R1$\", below the file $\"$R2$\": Vantrel cannot be installed there." /SD IDOK
        SetErrorLevel 2
        Quit
      ${EndIf}
      ; A folder that exists: the rest of the way up is folders too.
      Return
    ${EndIf}
    ${GetParent} $R2 $R3
    ${If} $R3 == ""
    ${OrIf} $R3 == $R2
      Return
    ${EndIf}
    StrCpy $R2 $R3
  ${Loop}
FunctionEnd

; A package installation and this setup's would each take the other's entry and libraries away.
Function RefuseOverPackage
  StrCpy $R2 "${PACKAGE_UPGRADE_CODES}"
  ${Do}
    StrCpy $R3 $R2 38
    StrCpy $R2 $R2 "" 39
    ${If} $R3 == ""
      ${Break}
    ${EndIf}
    System::Call 'msi::MsiEnumRelatedProductsW(w R3, i 0, i 0, w .R4) i .R5'
    ${If} $R5 == 0
      MessageBox MB_OK|MB_ICONSTOP "Vantrel is already installed by its Windows Installer package. Uninstall that installation first (Settings, Apps), then run this setup again." /SD IDOK
      SetErrorLevel ${EXIT_PACKAGE_INSTALLED}
      Quit
    ${EndIf}
  ${Loop}
FunctionEnd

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
  Call RefuseAFolderBelowAFile
  Call RefuseOverPackage
  Call WarnWithoutCorvenu
  InitPluginsDir
  File "/oname=$PLUGINSDIR\default_mail_actions.dll" "${ACTIONS_DLL}"
FunctionEnd

; Where the default of a list of mail clients names Vantrel, it goes back to the client it replaced when
; that client is still registered, and goes otherwise. Any other default stays as it is. $0: 0 kept,
; 1 given back, 2 removed, -1 failed.
!macro GiveBackMailDefault NAME
  System::Call '${ACTIONS}::SetupGiveBackDefaultMail(w "${NAME}") i .r0 ?u'
!macroend

; Sets $R9 to 1 where our value is still there.
!macro FailIfStill ROOT KEY NAME
  ClearErrors
  ReadRegStr $0 ${ROOT} "${KEY}" "${NAME}"
  ${IfNot} ${Errors}
    StrCpy $R9 1
  ${EndIf}
!macroend

Section "Uninstall"
  StrCpy $R9 0
  DetailPrint "Removing Vantrel's mail-client entry"
  !insertmacro RemoveMailClientEntry
  ${If} ${RunningX64}
    SetRegView 64
    !insertmacro RemoveMailClientDispatcherValues
    SetRegView default
  ${EndIf}

  !insertmacro ForEachMailDefault GiveBackMailDefault
  ; These keys belong to the platform: they go only when nothing, not even a value, is left in them.
  DeleteRegKey /ifempty HKCU "${USER_MAIL_CLIENTS_KEY}"
  DeleteRegKey /ifempty HKCU "Software\Clients"

  !insertmacro NativeRegView
  DeleteRegKey HKLM "${PROGID_KEY}"
  DeleteRegKey HKLM "${APP_KEY}"
  DeleteRegValue HKLM "${REGISTERED_APPS_KEY}" "Vantrel"
  DeleteRegKey /ifempty HKLM "${REGISTERED_APPS_KEY}"
  SetRegView default
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'

  ; A program that has sent mail may still hold a library; it then goes at the next restart, as does
  ; this uninstaller where it runs in place (_?=).
  !insertmacro RemoveOurFile "$INSTDIR\Vantrel.exe"
  !insertmacro RemoveOurFile "$INSTDIR\VantrelCheck.exe"
  !insertmacro RemoveOurFile "$INSTDIR\VantrelCheck64.exe"
  ${If} ${RunningX64}
    ${DisableX64FSRedirection}
    !insertmacro RemoveHeld "$WINDIR\SysWOW64\ostrimo.dll" "$WINDIR\SysWOW64"
    !insertmacro RemoveHeld "$WINDIR\System32\ostrimo.dll" "$WINDIR\System32"
    ${EnableX64FSRedirection}
  ${Else}
    !insertmacro RemoveHeld "$SYSDIR\ostrimo.dll" "$SYSDIR"
  ${EndIf}
  !insertmacro RemoveOurFile "$INSTDIR\USER-GUIDE.html"
  !insertmacro RemoveOurFile "$INSTDIR\LICENSE.txt"
  !insertmacro RemoveOurFile "$INSTDIR\Vantrel-DefaultAppAssociations.xml"
  SetShellVarContext all
  !insertmacro RemoveOurFile "$SMPROGRAMS\${GUIDE_SHORTCUT}"
  !insertmacro RemoveOurFile "$SMPROGRAMS\${CHECK_SHORTCUT}"
  SetShellVarContext current
  !insertmacro RemoveHeld "$INSTDIR\uninstall.exe" "$TEMP"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  ; Last, and never with /r: the folder goes only when nothing of the user's is left in it.
  RMDir /REBOOTOK "$INSTDIR"

  ; The exit code tells a waiting caller whether the removal is complete.
  !insertmacro FailIfStill HKLM "${MAIL_CLIENT_KEY}" "DllPath"
  ${If} ${RunningX64}
    SetRegView 64
    !insertmacro FailIfStill HKLM "${MAIL_CLIENT_KEY}" "DllPath"
    SetRegView default
  ${EndIf}
  !insertmacro FailIfStill HKLM "${UNINSTALL_KEY}" "UninstallString"
  ${If} $R9 == 1
    DetailPrint "Not all of Vantrel could be removed"
    SetErrorLevel 2
  ${EndIf}
SectionEnd

; ---- What the uninstaller tells of the defaults --------------------------------------------------

; The default value of ROOT\KEY, or "-" where there is none.
!macro ReadDefaultOrDash ROOT KEY OUT
  ReadRegStr ${OUT} ${ROOT} "${KEY}" ""
  ${If} ${OUT} == ""
    StrCpy ${OUT} "-"
  ${EndIf}
!macroend

; What a default will be after the uninstall, as the actions library decides it: in $R8 the default
; now ("-": none), in $R7 its name in mail_defaults.txt; gives $R6, the client ("" for none).
Function un.DefaultAfter
  System::Call '${ACTIONS}::SetupForeseeGiveBack(w R7, w .R6, i ${NSIS_MAX_STRLEN}) i .R5 ?u'
  ${If} $R5 == 0
    StrCpy $R6 $R8
    ${If} $R8 == "-"
      StrCpy $R6 ""
    ${EndIf}
  ${ElseIf} $R5 != 1
    StrCpy $R6 ""
  ${EndIf}
FunctionEnd

Function un.onInit
  ; The uninstaller's copy of the actions library.
  InitPluginsDir
  File "/oname=$PLUGINSDIR\default_mail_actions.dll" "${ACTIONS_DLL}"
  !insertmacro ReadDefaultOrDash HKLM "${MAIL_CLIENTS_KEY}" $UnMachineDefault
  StrCpy $UnMachineDefault64 "-"
  ${If} ${RunningX64}
    SetRegView 64
    !insertmacro ReadDefaultOrDash HKLM "${MAIL_CLIENTS_KEY}" $UnMachineDefault64
    SetRegView default
  ${EndIf}
  !insertmacro ReadDefaultOrDash HKCU "${USER_MAIL_CLIENTS_KEY}" $UnUserDefault
  ; What programs' send by mail reaches before and after: the user's own choice first, then the
  ; machine's, as the dispatcher asks.
  StrCpy $R8 $UnUserDefault
  StrCpy $R7 "User"
  Call un.DefaultAfter
  StrCpy $0 $UnUserDefault
  StrCpy $1 $R6
  StrCpy $R8 $UnMachineDefault
  StrCpy $R7 "Machine"
  Call un.DefaultAfter
  ${If} $0 == "-"
    StrCpy $0 $UnMachineDefault
  ${EndIf}
  ${If} $1 == ""
    StrCpy $1 $R6
  ${EndIf}
  ${If} $0 == "Vantrel"
    ${If} $1 == ""
      StrCpy $UnDefaultMailText "Vantrel is the default mail program, and none is there to take its place: choose your mail program again afterwards."
    ${Else}
      StrCpy $UnDefaultMailText "Vantrel is the default mail program: $\"$1$\", the default before it, becomes the default again."
    ${EndIf}
  ${ElseIf} $0 == "-"
    StrCpy $UnDefaultMailText "There is no default mail program, and the uninstall sets none."
  ${Else}
    StrCpy $UnDefaultMailText "The default mail program, $\"$0$\", stays as it is."
  ${EndIf}
FunctionEnd

; One line of the details list for the list of mail clients SHOWN, whose default was BEFORE ("-":
; none) and now is what ROOT\KEY holds; the lines read as the packages' log does.
!macro TellDefault ROOT KEY BEFORE SHOWN
  ReadRegStr $0 ${ROOT} "${KEY}" ""
  ${If} ${BEFORE} != "Vantrel"
    ${If} ${BEFORE} == "-"
      DetailPrint "Vantrel: ${SHOWN} had no default; it is kept so."
    ${Else}
      DetailPrint "Vantrel: ${SHOWN} names ${BEFORE}; it is kept."
    ${EndIf}
  ${ElseIf} $0 == ""
    DetailPrint "Vantrel: ${SHOWN} named Vantrel; that default is removed."
  ${ElseIf} $0 == "Vantrel"
    DetailPrint "Vantrel: ${SHOWN} still names Vantrel."
  ${Else}
    DetailPrint "Vantrel: ${SHOWN} is given back to $0."
  ${EndIf}
!macroend

Section "-un.Tell the defaults"
  !insertmacro TellDefault HKLM "${MAIL_CLIENTS_KEY}" $UnMachineDefault "HKLM\${MAIL_CLIENTS_KEY}"
  ${If} ${RunningX64}
    SetRegView 64
    !insertmacro TellDefault HKLM "${MAIL_CLIENTS_KEY}" $UnMachineDefault64 "HKLM\${MAIL_CLIENTS_KEY} (64-bit view)"
    SetRegView default
  ${EndIf}
  !insertmacro TellDefault HKCU "${USER_MAIL_CLIENTS_KEY}" $UnUserDefault "HKCU\${USER_MAIL_CLIENTS_KEY}"
SectionEnd
