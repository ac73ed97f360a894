; Corvane's setup program. Installs Corvane.dll for the current user without administrator
; rights into %LOCALAPPDATA%\Programs\Corvane, the DLL whose bitness matches the installed
; Office (both when Office's bitness cannot be told), registers it for this user through the
; DLL's own registration, and adds an "Apps & features" entry with an uninstaller.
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
; cannot be written. In silent mode (/S) every question takes the answer that stops.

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
  DetailPrint "corvane-register ${ACTION} ${FOLDER}\${BITS}\Corvane.dll"
  SetOutPath "$PLUGINSDIR" ; its working folder, which must not be one that is removed later
  ExecWait '"$PLUGINSDIR\${BITS}\corvane-register.exe" ${ACTION} "${FOLDER}\${BITS}\Corvane.dll"' $0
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
  Delete "$R0\Uninstall.exe"
  RMDir "$R0\x64"
  RMDir "$R0\x86"
  RMDir "$R0"
  Pop $R0
FunctionEnd
!macroend
!insertmacro DefineRemoveFiles ""
!insertmacro DefineRemoveFiles "un."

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

Function .onInit
  ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "DisplayVersion"
  ReadRegStr $PreviousLocation HKCU "${UNINSTALL_KEY}" "InstallLocation"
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
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  SetErrorLevel ${CODE}
  Abort
!macroend

; Copies one DLL into $INSTDIR\BITS.
!macro InstallDll BITS
  SetOutPath "$INSTDIR\${BITS}"
  StrCpy $2 "$INSTDIR\${BITS}\Corvane.dll"
  ClearErrors
  File "${STAGE}\${BITS}\Corvane.dll"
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
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Corvane"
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
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Corvane"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Uninstall.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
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
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd

Section /o "un.Remove my settings" SectionRemoveSettings
  DeleteRegKey HKCU "${SETTINGS_KEY}"
  DeleteRegKey /ifempty HKCU "${SETTINGS_ROOT}"
SectionEnd

Function un.onInit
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
