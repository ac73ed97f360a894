; Corvane's setup program. Installs Corvane.dll for the current user without administrator
; rights into %LOCALAPPDATA%\Programs\Corvane, the DLL whose bitness matches the installed
; Office (both when Office's bitness cannot be told), registers it for this user through the
; DLL's own registration, and adds an "Apps & features" entry with an uninstaller. Run as
; administrator, it offers to install for all users instead (/ALLUSERS in silent mode): into
; Program Files, registered for the machine (its classes and its Excel add-in entry in the
; registry view of each DLL), with the entry in HKLM; an Excel run as administrator finds
; only such an installation.
;
; Built by tools/build-setup:
;   makensis -DSTAGE=DIR -DOUTDIR=DIR -DPUBLISHER=TEXT -DICON=FILE
;            [-DTEST_VERSION=A.B.C.D] [-DSIGN=COMMAND] corvane.nsi
; STAGE holds x64\ and x86\, each with Corvane.dll and corvane-register.exe of that bitness.
; TEST_VERSION makes a setup that claims another version than its DLLs' (setup tests only).
; SIGN, when given, is run with each finished setup and uninstaller as its last argument.
;
; Exit codes (also the README's): 0 done, 1 cancelled, 2 stopped by an error of the setup
; itself, 3 Excel is running, 4 a newer Corvane is installed, 5 the user's Apps & features
; entry cannot be written, 6 registering or unregistering the add-in failed, 7 the files
; cannot be written, 8 /ALLUSERS without administrator rights. In silent mode (/S) every
; question takes the answer that stops, and the one about all users the answer No.

Unicode true
RequestExecutionLevel user
ManifestSupportedOS all
ManifestDPIAware true
SetCompressor /SOLID lzma
AllowSkipFiles off

!include MUI2.nsh
!include LogicLib.nsh
!include Sections.nsh
!include x64.nsh
!include FileFunc.nsh
!include WordFunc.nsh

; The version is the DLLs' own, from their version resource; the two must agree.
!getdllversion "${STAGE}\x64\Corvane.dll" X64_VERSION_
!getdllversion "${STAGE}\x86\Corvane.dll" X86_VERSION_
!define DLL_VERSION "${X64_VERSION_1}.${X64_VERSION_2}.${X64_VERSION_3}.${X64_VERSION_4}"
!if "${DLL_VERSION}" != "${X86_VERSION_1}.${X86_VERSION_2}.${X86_VERSION_3}.${X86_VERSION_4}"
  !error "The x64 and x86 Corvane.dll carry different versions"
!endif
!ifdef TEST_VERSION
  !define VERSION "${TEST_VERSION}"
!else
  !define VERSION "${DLL_VERSION}"
!endif

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Corvane"
!define SETTINGS_ROOT "Software\VB and VBA Program Settings"
!define SETTINGS_KEY "${SETTINGS_ROOT}\Corvane"
!define EXCEL_WINDOW_CLASS "XLMAIN"

!define EXIT_EXCEL_RUNNING 3
!define EXIT_NEWER_INSTALLED 4
!define EXIT_ENTRY_NOT_WRITABLE 5
!define EXIT_REGISTRATION_FAILED 6
!define EXIT_FILES_NOT_WRITTEN 7
!define EXIT_NOT_ADMINISTRATOR 8
; The keys above the add-in entry that registration may create, deepest first; the uninstaller
; removes those setup created once they are empty.
!define OFFICE_KEY "Software\Microsoft\Office"
!define EXCEL_KEY "${OFFICE_KEY}\Excel"
!define ADDINS_KEY "${EXCEL_KEY}\Addins"

; What setup and uninstaller say ($0, $1 and $2 as where they are used).
!define TEXT_EXCEL_RUNNING "Excel is running. Close every Excel window, then choose Retry."
!define TEXT_NEWER_INSTALLED "Corvane $0 is installed, which is newer than this setup's \
${VERSION}. Setup stops. To go back to ${VERSION}, uninstall Corvane first."
!define TEXT_ENTRY_NOT_WRITABLE "Setup cannot write the Apps & features entry \
(HKEY_CURRENT_USER\${UNINSTALL_KEY}), so it installs nothing."
!define TEXT_FILE_NOT_WRITTEN "Setup could not write $2."
!define TEXT_NOT_REGISTERED "Setup could not register $2 for Excel (corvane-register ended \
with $0)."
!define TEXT_NOT_UNREGISTERED "Corvane could not be unregistered from Excel \
(corvane-register ended with $1). Its files stay in $INSTDIR."
!define TEXT_ALL_USERS "You are running setup as administrator. Install Corvane for all users \
of this computer?$\r$\n$\r$\nChoose Yes where Excel is run as administrator: such an Excel \
finds only a Corvane installed for all users. Choose No to install it for you alone."
!define TEXT_NOT_ADMINISTRATOR "Setup for all users (/ALLUSERS) must be run as administrator."
!define TEXT_START_EXCEL "Start Excel: its Corvane button is on the Home tab, Corvane group. \
The Add-ins tab has it too, under Menu Commands."
!define TEXT_UNINSTALL_SECTION "The add-in, its registration with Excel and this entry."
!define TEXT_SETTINGS_SECTION "Also forget whether the Corvane dialog opens when Excel starts."
!define TEXT_BOTH_FOUND "Setup found both a 64-bit and a 32-bit Office"
!define TEXT_NONE_FOUND "Setup could not tell whether your Office is 64-bit or 32-bit"

!ifdef SIGN
  !finalize '${SIGN} "%1"' = 0
  !uninstfinalize '${SIGN} "%1"' = 0
!endif

Name "Corvane"
Caption "Corvane ${VERSION} Setup"
UninstallCaption "Corvane ${VERSION} Uninstall"
BrandingText "Corvane ${VERSION}"
OutFile "${OUTDIR}\Corvane-${VERSION}-setup.exe"
InstallDir "$LOCALAPPDATA\Programs\Corvane"
; An upgrade goes where the installed version is, unless /D says otherwise.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"

VIProductVersion "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductName" "Corvane"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "FileDescription" "Corvane Setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "${PUBLISHER}"

Var WantX64          ; 1 when the 64-bit DLL is installed
Var WantX86          ; 1 when the 32-bit DLL is installed
Var FinishText       ; the finish page's text: which Excel the add-in was installed for
Var PreviousLocation ; the folder of the installed version, empty when there is none
Var AllUsers         ; 1 when installing for every user of the machine
Var Scope            ; corvane-register's option for it: "/machine", or "" for the user
; 1 for each key above the add-in entry that this setup's registration creates.
Var Created64Addins
Var Created64Excel
Var Created64Office
Var Created32Addins
Var Created32Excel
Var Created32Office

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING

!define MUI_PAGE_CUSTOMFUNCTION_PRE SkipDirectoryOnUpgrade
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_TEXT "$FinishText"
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_COMPONENTS
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"

; ---------------------------------------------------------------------------------------------
; Shared by setup and uninstaller (UN is "" or "un.").

; Excel holds the DLL it loaded: nothing is replaced or removed while it runs.
!macro DefineWaitForExcelClosed UN
Function ${UN}WaitForExcelClosed
  again:
    FindWindow $0 "${EXCEL_WINDOW_CLASS}"
    ${If} $0 == 0
      Return
    ${EndIf}
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "${TEXT_EXCEL_RUNNING}" /SD IDCANCEL IDRETRY again
    SetErrorLevel ${EXIT_EXCEL_RUNNING}
    Quit
FunctionEnd
!macroend
!insertmacro DefineWaitForExcelClosed ""
!insertmacro DefineWaitForExcelClosed "un."

; The registration programs, one per bitness: a DLL is registered by a process of its own
; bitness, the 64-bit one only on 64-bit Windows.
!macro DefineUnpackRegistrationPrograms UN
Function ${UN}UnpackRegistrationPrograms
  InitPluginsDir
  SetOutPath "$PLUGINSDIR\x86"
  File "${STAGE}\x86\corvane-register.exe"
  ${If} ${RunningX64}
    SetOutPath "$PLUGINSDIR\x64"
    File "${STAGE}\x64\corvane-register.exe"
  ${EndIf}
FunctionEnd
!macroend
!insertmacro DefineUnpackRegistrationPrograms ""
!insertmacro DefineUnpackRegistrationPrograms "un."

; Registers (ACTION "") or unregisters (ACTION "/u") FOLDER\BITS\Corvane.dll for the user;
; leaves the registration program's exit code (0 for success) in $0.
!macro RunRegistration ACTION FOLDER BITS
  DetailPrint "corvane-register ${ACTION} $Scope ${FOLDER}\${BITS}\Corvane.dll"
  SetOutPath "$PLUGINSDIR" ; its working folder, which must not be one that is removed later
  ExecWait '"$PLUGINSDIR\${BITS}\corvane-register.exe" ${ACTION} $Scope "${FOLDER}\${BITS}\Corvane.dll"' $0
  ${If} ${Errors}
    StrCpy $0 "not started"
  ${EndIf}
!macroend

; Unregisters whatever Corvane.dll FOLDER holds; $1 is 0 when all of it went, else the first
; failure's exit code.
!macro DefineUnregisterFolder UN
Function ${UN}UnregisterFolder
  Exch $R0
  StrCpy $1 0
  ${If} ${RunningX64}
  ${AndIf} ${FileExists} "$R0\x64\Corvane.dll"
    ClearErrors
    !insertmacro RunRegistration "/u" "$R0" "x64"
    ${If} $0 != 0
      StrCpy $1 $0
    ${EndIf}
  ${EndIf}
  ${If} ${FileExists} "$R0\x86\Corvane.dll"
    ClearErrors
    !insertmacro RunRegistration "/u" "$R0" "x86"
    ${If} $0 != 0
    ${AndIf} $1 == 0
      StrCpy $1 $0
    ${EndIf}
  ${EndIf}
  Pop $R0
FunctionEnd
!macroend
!insertmacro DefineUnregisterFolder ""
!insertmacro DefineUnregisterFolder "un."

; Removes the files setup writes into FOLDER, and FOLDER when nothing else is left in it.
!macro DefineRemoveFiles UN
Function ${UN}RemoveFiles
  Exch $R0
  SetOutPath "$PLUGINSDIR" ; a folder that is the working directory cannot be removed
  Delete "$R0\x64\Corvane.dll"
  Delete "$R0\x86\Corvane.dll"
  Delete "$R0\x64\corvane.exe"
  Delete "$R0\x86\corvane.exe"
  Delete "$R0\Uninstall.exe"
  RMDir "$R0\x64"
  RMDir "$R0\x86"
  RMDir "$R0"
  Pop $R0
FunctionEnd
!macroend
!insertmacro DefineRemoveFiles ""
!insertmacro DefineRemoveFiles "un."

; The keys above the add-in entry that setup created, in the registry view VIEW (64 or 32) of
; the entry's root (SHCTX: the user's or the machine's key), are noted in the Apps & features
; entry as Created<VIEW><Name> 1; the uninstaller removes each noted one that is empty by then.
!macro NoteCreatedKey VIEW KEY NAME
  ClearErrors
  EnumRegKey $0 SHCTX "${KEY}" 0
  ${If} ${Errors}
    StrCpy $Created${VIEW}${NAME} 1
  ${EndIf}
!macroend
!macro WriteCreatedNote VIEW NAME
  ${If} $Created${VIEW}${NAME} == 1
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "Created${VIEW}${NAME}" 1
  ${EndIf}
!macroend
; Notes the keys missing in VIEW, which registration will create.
!macro NoteCreatedKeysInView VIEW
  SetRegView ${VIEW}
  !insertmacro NoteCreatedKey ${VIEW} "${ADDINS_KEY}" "Addins"
  !insertmacro NoteCreatedKey ${VIEW} "${EXCEL_KEY}" "Excel"
  !insertmacro NoteCreatedKey ${VIEW} "${OFFICE_KEY}" "Office"
  SetRegView default
!macroend
!macro RemoveCreatedKey VIEW KEY NAME
  ReadRegDWORD $0 SHCTX "${UNINSTALL_KEY}" "Created${VIEW}${NAME}"
  ${If} $0 == 1
    SetRegView ${VIEW}
    DeleteRegKey /ifempty SHCTX "${KEY}"
    SetRegView default
  ${EndIf}
!macroend
!macro RemoveCreatedKeys
  !insertmacro RemoveCreatedKey 64 "${ADDINS_KEY}" "Addins"
  !insertmacro RemoveCreatedKey 64 "${EXCEL_KEY}" "Excel"
  !insertmacro RemoveCreatedKey 64 "${OFFICE_KEY}" "Office"
  !insertmacro RemoveCreatedKey 32 "${ADDINS_KEY}" "Addins"
  !insertmacro RemoveCreatedKey 32 "${EXCEL_KEY}" "Excel"
  !insertmacro RemoveCreatedKey 32 "${OFFICE_KEY}" "Office"
!macroend

; For all users: the machine's keys and folders (SHCTX is HKLM), corvane-register /machine.
!macro DefineUseAllUsers UN
Function ${UN}UseAllUsers
  StrCpy $AllUsers 1
  StrCpy $Scope "/machine"
  SetShellVarContext all
FunctionEnd
!macroend
!insertmacro DefineUseAllUsers ""
!insertmacro DefineUseAllUsers "un."

; ---------------------------------------------------------------------------------------------
; Setup

; Office's bitness as the registry view SetRegView chose shows it; $R9 is that view's, 64 or 32.
!macro FindExcelInstallRoot OFFICE_VERSION
  ReadRegStr $0 HKLM "SOFTWARE\Microsoft\Office\${OFFICE_VERSION}\Excel\InstallRoot" "Path"
  ${If} $0 != ""
    ${If} $R9 == 64
      StrCpy $R7 1
    ${Else}
      StrCpy $R8 1
    ${EndIf}
  ${EndIf}
!macroend
!macro FindClickToRunPlatform KEY
  ReadRegStr $0 HKLM "${KEY}" "Platform"
  ${If} $0 == "x64"
    StrCpy $R7 1
  ${ElseIf} $0 == "x86"
    StrCpy $R8 1
  ${EndIf}
!macroend
Function FindOfficeInView
  !insertmacro FindClickToRunPlatform "SOFTWARE\Microsoft\Office\ClickToRun\Configuration"
  !insertmacro FindClickToRunPlatform "SOFTWARE\Microsoft\Office\15.0\ClickToRun\Configuration"
  !insertmacro FindExcelInstallRoot "12.0"
  !insertmacro FindExcelInstallRoot "14.0"
  !insertmacro FindExcelInstallRoot "15.0"
  !insertmacro FindExcelInstallRoot "16.0"
FunctionEnd

; Sets $WantX64, $WantX86 and $FinishText from the Excel installations found.
Function ChooseDlls
  StrCpy $R7 0 ; a 64-bit Office was found
  StrCpy $R8 0 ; a 32-bit Office was found
  ${If} ${RunningX64}
    SetRegView 64
    StrCpy $R9 64
    Call FindOfficeInView
    SetRegView 32
    StrCpy $R9 32
    Call FindOfficeInView
    SetRegView default
  ${Else}
    StrCpy $R8 1 ; 32-bit Windows runs only 32-bit Office
  ${EndIf}

  StrCpy $0 "${TEXT_START_EXCEL}"
  ${If} $R7 == 1
  ${AndIf} $R8 == 0
    StrCpy $WantX64 1
    StrCpy $WantX86 0
    StrCpy $FinishText "Corvane is installed for your 64-bit Excel.$\r$\n$\r$\n$0"
  ${ElseIf} $R7 == 0
  ${AndIf} $R8 == 1
    StrCpy $WantX64 0
    StrCpy $WantX86 1
    StrCpy $FinishText "Corvane is installed for your 32-bit Excel.$\r$\n$\r$\n$0"
  ${Else}
    StrCpy $WantX64 1
    StrCpy $WantX86 1
    ${If} $R7 == 1
      StrCpy $1 "${TEXT_BOTH_FOUND}"
    ${Else}
      StrCpy $1 "${TEXT_NONE_FOUND}"
    ${EndIf}
    StrCpy $FinishText "$1, so Corvane is installed for both, 64-bit and 32-bit Excel.\
$\r$\n$\r$\n$0"
  ${EndIf}
FunctionEnd

; For all users when /ALLUSERS says so or the administrator running setup says Yes; then the
; folder is Program Files' unless /D or an installed version names another.
Function ChooseUsers
  StrCpy $AllUsers 0
  StrCpy $Scope ""
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} "$R0" "/ALLUSERS" $R1
  ${If} ${Errors}
    StrCpy $R1 0
  ${Else}
    StrCpy $R1 1
  ${EndIf}
  UserInfo::GetAccountType
  Pop $R2
  ${If} $R1 == 1
  ${AndIf} $R2 != "Admin"
    MessageBox MB_OK|MB_ICONSTOP "${TEXT_NOT_ADMINISTRATOR}" /SD IDOK
    SetErrorLevel ${EXIT_NOT_ADMINISTRATOR}
    Quit
  ${EndIf}
  ${If} $R1 == 0
  ${AndIf} $R2 == "Admin"
    MessageBox MB_YESNO|MB_ICONQUESTION|MB_DEFBUTTON2 "${TEXT_ALL_USERS}" /SD IDNO IDYES all_users
    Return
  ${ElseIf} $R1 == 0
    Return
  ${EndIf}
  all_users:
  ; The per-user default (or the per-user installation's folder) gives way to Program Files.
  ReadRegStr $R3 HKCU "${UNINSTALL_KEY}" "InstallLocation"
  StrCpy $R5 0
  ${If} $INSTDIR == "$LOCALAPPDATA\Programs\Corvane"
  ${OrIf} $INSTDIR == $R3
    StrCpy $R5 1
  ${EndIf}
  Call UseAllUsers
  ${If} $R5 == 1
    ReadRegStr $R3 SHCTX "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $R3 != ""
      StrCpy $INSTDIR $R3
    ${ElseIf} ${RunningX64}
      StrCpy $INSTDIR "$PROGRAMFILES64\Corvane"
    ${Else}
      StrCpy $INSTDIR "$PROGRAMFILES\Corvane"
    ${EndIf}
  ${EndIf}
FunctionEnd

Function .onInit
  Call ChooseUsers
  ReadRegStr $0 SHCTX "${UNINSTALL_KEY}" "DisplayVersion"
  ReadRegStr $PreviousLocation SHCTX "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 != ""
    ${VersionCompare} "$0" "${VERSION}" $1
    ${If} $1 == 1
      MessageBox MB_OK|MB_ICONSTOP "${TEXT_NEWER_INSTALLED}" /SD IDOK
      SetErrorLevel ${EXIT_NEWER_INSTALLED}
      Quit
    ${EndIf}
  ${EndIf}
  Call WaitForExcelClosed
FunctionEnd

Function SkipDirectoryOnUpgrade
  ${If} $PreviousLocation != ""
    Abort
  ${EndIf}
FunctionEnd

; Undoes what this run did, reports MESSAGE and stops with CODE.
!macro FailInstall CODE MESSAGE
  MessageBox MB_OK|MB_ICONSTOP "${MESSAGE}" /SD IDOK
  DetailPrint "${MESSAGE}"
  Push $INSTDIR
  Call UnregisterFolder
  Push $INSTDIR
  Call RemoveFiles
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
  SetErrorLevel ${CODE}
  Abort
!macroend

; Copies one DLL, with corvane.exe of its bitness, into $INSTDIR\BITS.
!macro InstallDll BITS
  SetOutPath "$INSTDIR\${BITS}"
  StrCpy $2 "$INSTDIR\${BITS}\Corvane.dll"
  ClearErrors
  File "${STAGE}\${BITS}\Corvane.dll"
  ${If} ${Errors}
    !insertmacro FailInstall ${EXIT_FILES_NOT_WRITTEN} "${TEXT_FILE_NOT_WRITTEN}"
  ${EndIf}
  ; corvane.exe beside it: its doctor says why Excel does not show the add-in.
  StrCpy $2 "$INSTDIR\${BITS}\corvane.exe"
  File "${STAGE}\${BITS}\corvane.exe"
  ${If} ${Errors}
    !insertmacro FailInstall ${EXIT_FILES_NOT_WRITTEN} "${TEXT_FILE_NOT_WRITTEN}"
  ${EndIf}
!macroend

; Registers $INSTDIR\BITS\Corvane.dll for the user.
!macro RegisterDll BITS
  StrCpy $2 "$INSTDIR\${BITS}\Corvane.dll"
  ClearErrors
  !insertmacro RunRegistration "" "$INSTDIR" "${BITS}"
  ${If} $0 != 0
    !insertmacro FailInstall ${EXIT_REGISTRATION_FAILED} "${TEXT_NOT_REGISTERED}"
  ${EndIf}
!macroend

Section "Corvane" SectionCorvane
  SectionIn RO
  Call WaitForExcelClosed
  Call ChooseDlls

  ; The entry first: where it cannot be written, nothing else is either.
  ClearErrors
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "Corvane"
  ${If} ${Errors}
    MessageBox MB_OK|MB_ICONSTOP "${TEXT_ENTRY_NOT_WRITABLE}" /SD IDOK
    SetErrorLevel ${EXIT_ENTRY_NOT_WRITABLE}
    Abort
  ${EndIf}

  Call UnpackRegistrationPrograms
  ; The installed version goes first, each DLL unregistered by its own code.
  ${If} $PreviousLocation != ""
    Push $PreviousLocation
    Call UnregisterFolder
    ${If} $1 != 0
      DetailPrint "The installed version's registration was not fully removed ($1)."
    ${EndIf}
    Push $PreviousLocation
    Call RemoveFiles
  ${EndIf}

  ; The keys registration is about to create, noted before it does (an upgrade keeps the
  ; notes of the installation it replaces).
  ${If} $AllUsers == 1
    ${If} $WantX64 == 1
    ${AndIf} ${RunningX64}
      !insertmacro NoteCreatedKeysInView 64
    ${EndIf}
    ${If} $WantX86 == 1
      !insertmacro NoteCreatedKeysInView 32
    ${EndIf}
  ${Else}
    ; The user's Software key is the same in both views.
    !insertmacro NoteCreatedKeysInView 64
  ${EndIf}

  ${If} $WantX64 == 1
    !insertmacro InstallDll "x64"
  ${EndIf}
  ${If} $WantX86 == 1
    !insertmacro InstallDll "x86"
  ${EndIf}
  ${If} $WantX64 == 1
    !insertmacro RegisterDll "x64"
  ${EndIf}
  ${If} $WantX86 == 1
    !insertmacro RegisterDll "x86"
  ${EndIf}

  ClearErrors
  WriteUninstaller "$INSTDIR\Uninstall.exe"
  ${If} ${Errors}
    StrCpy $2 "$INSTDIR\Uninstall.exe"
    !insertmacro FailInstall ${EXIT_FILES_NOT_WRITTEN} "${TEXT_FILE_NOT_WRITTEN}"
  ${EndIf}
  ${GetSize} "$INSTDIR" "/S=0K" $2 $3 $4
  ClearErrors
  !insertmacro WriteCreatedNote 64 Addins
  !insertmacro WriteCreatedNote 64 Excel
  !insertmacro WriteCreatedNote 64 Office
  !insertmacro WriteCreatedNote 32 Addins
  !insertmacro WriteCreatedNote 32 Excel
  !insertmacro WriteCreatedNote 32 Office
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "Corvane"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Uninstall.exe,0"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $2
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  ${If} ${Errors}
    !insertmacro FailInstall ${EXIT_ENTRY_NOT_WRITABLE} "${TEXT_ENTRY_NOT_WRITABLE}"
  ${EndIf}
  DetailPrint "$FinishText"
SectionEnd

; ---------------------------------------------------------------------------------------------
; Uninstaller

Section "un.Corvane" SectionUninstall
  SectionIn RO
  Call un.WaitForExcelClosed
  Call un.UnpackRegistrationPrograms
  Push $INSTDIR
  Call un.UnregisterFolder
  ${If} $1 != 0
    MessageBox MB_OK|MB_ICONSTOP "${TEXT_NOT_UNREGISTERED}" /SD IDOK
    SetErrorLevel ${EXIT_REGISTRATION_FAILED}
    Abort
  ${EndIf}
  Push $INSTDIR
  Call un.RemoveFiles
  !insertmacro RemoveCreatedKeys
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
SectionEnd

Section /o "un.Remove my settings" SectionRemoveSettings
  DeleteRegKey HKCU "${SETTINGS_KEY}"
  DeleteRegKey /ifempty HKCU "${SETTINGS_ROOT}"
SectionEnd

Function un.onInit
  ; Installed for all users when the machine's entry names this folder.
  StrCpy $Scope ""
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 == $INSTDIR
    Call un.UseAllUsers
  ${EndIf}
  ; /REMOVESETTINGS ticks "Remove my settings" (for /S).
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} "$0" "/REMOVESETTINGS" $1
  ${IfNot} ${Errors}
    !insertmacro SelectSection ${SectionRemoveSettings}
  ${EndIf}
  Call un.WaitForExcelClosed
FunctionEnd

!insertmacro MUI_UNFUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${SectionUninstall} "${TEXT_UNINSTALL_SECTION}"
  !insertmacro MUI_DESCRIPTION_TEXT ${SectionRemoveSettings} "${TEXT_SETTINGS_SECTION}"
!insertmacro MUI_UNFUNCTION_DESCRIPTION_END
