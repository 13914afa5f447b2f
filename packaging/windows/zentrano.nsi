; Zentrano's installer for Windows: installs for the current user only, without administrator
; rights, into %LOCALAPPDATA%\Programs\Zentrano. The program keeps its settings file beside
; itself and its channel file in its working folder, so it must live in a folder its user may
; write; the Start-menu shortcut therefore starts it in its own folder.
;
; Built by the build's zentrano_packages target:
;   makensis -DVERSION=x.y.z -DSTAGE=<folder of the program's files> -DICON=<zentrano.ico>
;            -DWELCOME=<164 x 314 .bmp> -DLANGUAGES=<languages.nsh>
;            -DOUTFILE=<Zentrano-x.y.z-setup.exe> zentrano.nsi
; languages.nsh, written by the build, names the files of every language with a catalog.
;
; It speaks German to a user whose Windows speaks German, English to everyone else.
;
; The uninstaller removes exactly what was installed and keeps the user's own files in the
; folder (Zentrano.ini, Zentrano.channels), saying so. /S installs or removes silently; /D=
; chooses another folder.

!ifndef VERSION | STAGE | ICON | WELCOME | LANGUAGES | OUTFILE
  !error "give -DVERSION, -DSTAGE, -DICON, -DWELCOME, -DLANGUAGES and -DOUTFILE"
!endif

; A 64-bit installer for a 64-bit program: Windows itself refuses it on a 32-bit system.
Target amd64-unicode
ManifestDPIAware true
RequestExecutionLevel user
SetCompressor /SOLID lzma

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"
!include "${LANGUAGES}"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Zentrano"
!define SHORTCUT "$SMPROGRAMS\Zentrano.lnk"

Name "Zentrano ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Zentrano"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "Zentrano ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "Zentrano"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "Zentrano ${VERSION} Setup"
VIAddVersionKey "CompanyName" "Zentrano"
VIAddVersionKey "LegalCopyright" "Zentrano"

Var KeptFiles ; the user's own files the uninstaller left, for its last page

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_WELCOMEFINISHPAGE_BITMAP "${WELCOME}"
!define MUI_UNWELCOMEFINISHPAGE_BITMAP "${WELCOME}"
!define MUI_ABORTWARNING

!define MUI_WELCOMEPAGE_TEXT "$(WelcomeText)"
!insertmacro MUI_PAGE_WELCOME
!define MUI_DIRECTORYPAGE_TEXT_TOP "$(DirectoryText)"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "$(RunText)"
!define MUI_FINISHPAGE_RUN_FUNCTION StartZentrano
!define MUI_FINISHPAGE_RUN_NOTCHECKED
!insertmacro MUI_PAGE_FINISH

!define MUI_UNCONFIRMPAGE_TEXT_TOP "$(UnconfirmText)"
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!define MUI_FINISHPAGE_TEXT "$(RemovedText)$KeptFiles"
!insertmacro MUI_UNPAGE_FINISH

; The first is the fallback; the installer takes the user's interface language when it has it.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "German"

LangString WelcomeText ${LANG_ENGLISH} "This installs Zentrano ${VERSION} for you alone, in a \
  folder of your own: no administrator rights are needed.$\r$\n$\r$\nZentrano pairs \
  DVBViewer's channels with the channels that supply their programme guide (EPG). It works with \
  a running DVBViewer.$\r$\n$\r$\nClick Next to continue."
LangString WelcomeText ${LANG_GERMAN} "Hiermit wird Zentrano ${VERSION} nur für Sie installiert, \
  in einem eigenen Ordner: Administratorrechte sind nicht nötig.$\r$\n$\r$\nZentrano ordnet \
  DVBViewers Kanälen die Kanäle zu, die ihren Programmführer (EPG) liefern. Es arbeitet mit \
  einem laufenden DVBViewer.$\r$\n$\r$\nKlicken Sie auf Weiter, um fortzufahren."
LangString DirectoryText ${LANG_ENGLISH} "Zentrano keeps its settings (Zentrano.ini) and your \
  channel marks (Zentrano.channels) in its own folder, so choose a folder you may write to."
LangString DirectoryText ${LANG_GERMAN} "Zentrano bewahrt seine Einstellungen (Zentrano.ini) und \
  Ihre Kanalmarkierungen (Zentrano.channels) in seinem eigenen Ordner auf; wählen Sie daher einen \
  Ordner, in den Sie schreiben dürfen."
LangString RunText ${LANG_ENGLISH} "Start Zentrano now"
LangString RunText ${LANG_GERMAN} "Zentrano jetzt starten"
LangString UnconfirmText ${LANG_ENGLISH} "Zentrano will be removed from the folder below. Your \
  own files there, Zentrano.ini and Zentrano.channels, are kept."
LangString UnconfirmText ${LANG_GERMAN} "Zentrano wird aus dem Ordner unten entfernt. Ihre \
  eigenen Dateien dort, Zentrano.ini und Zentrano.channels, bleiben erhalten."
LangString RemovedText ${LANG_ENGLISH} "Zentrano has been removed."
LangString RemovedText ${LANG_GERMAN} "Zentrano wurde entfernt."
LangString ShortcutText ${LANG_ENGLISH} "Pair DVBViewer's channels with their EPG sources"
LangString ShortcutText ${LANG_GERMAN} "DVBViewers Kanälen ihre EPG-Quellen zuordnen"
LangString StillRunningText ${LANG_ENGLISH} "Zentrano is still running. Close it, then choose Retry."
LangString StillRunningText ${LANG_GERMAN} "Zentrano läuft noch. Schließen Sie es und wählen Sie \
  dann Wiederholen."
LangString NothingRemovedText ${LANG_ENGLISH} "Zentrano is still running; nothing was removed."
LangString NothingRemovedText ${LANG_GERMAN} "Zentrano läuft noch; nichts wurde entfernt."
LangString SettingsKeptText ${LANG_ENGLISH} "Zentrano.ini (your settings)"
LangString SettingsKeptText ${LANG_GERMAN} "Zentrano.ini (Ihre Einstellungen)"
LangString MarksKeptText ${LANG_ENGLISH} "Zentrano.channels (your channel marks)"
LangString MarksKeptText ${LANG_GERMAN} "Zentrano.channels (Ihre Kanalmarkierungen)"
LangString FilesKeptText ${LANG_ENGLISH} "Your own files are kept in"
LangString FilesKeptText ${LANG_GERMAN} "Ihre eigenen Dateien bleiben erhalten in"
LangString FilesKeptDetail ${LANG_ENGLISH} "Kept your files in"
LangString FilesKeptDetail ${LANG_GERMAN} "Ihre Dateien blieben erhalten in"

; Started like the shortcut starts it: in its own folder.
Function StartZentrano
  SetOutPath "$INSTDIR"
  Exec '"$INSTDIR\Zentrano.exe"'
FunctionEnd

Section "Zentrano" SecProgram
  SectionIn RO
  SetOutPath "$INSTDIR"
  File "${STAGE}/Zentrano.exe"
  File "${STAGE}/Orphants.txt"
  SetOutPath "$INSTDIR\Help"
  File "${STAGE}/Help/Zentrano.html"
  !insertmacro InstallLanguageFiles

  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\Uninstall.exe"
  ; The shortcut's working folder is the output folder: the install folder.
  CreateShortCut "${SHORTCUT}" "$INSTDIR\Zentrano.exe" "" "$INSTDIR\Zentrano.exe" 0 \
    SW_SHOWNORMAL "" "$(ShortcutText)"

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Zentrano"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "Zentrano"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Zentrano.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "Uninstall"
  ; A running Zentrano holds its program file: ask to close it rather than leave half of it.
  retry:
  ClearErrors
  Delete "$INSTDIR\Zentrano.exe"
  ${If} ${Errors}
  ${OrIf} ${FileExists} "$INSTDIR\Zentrano.exe"
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
      "$(StillRunningText)" /SD IDCANCEL IDRETRY retry
    Abort "$(NothingRemovedText)"
  ${EndIf}
  Delete "$INSTDIR\Orphants.txt"
  Delete "$INSTDIR\Help\Zentrano.html"
  !insertmacro RemoveLanguageFiles
  RMDir "$INSTDIR\Help"
  RMDir "$INSTDIR\locale"
  Delete "${SHORTCUT}"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  Delete "$INSTDIR\Uninstall.exe"

  ; The folder goes only when nothing of the user's is left in it.
  StrCpy $KeptFiles ""
  ${If} ${FileExists} "$INSTDIR\Zentrano.ini"
    StrCpy $KeptFiles "$KeptFiles$\r$\n    $(SettingsKeptText)"
  ${EndIf}
  ${If} ${FileExists} "$INSTDIR\Zentrano.channels"
    StrCpy $KeptFiles "$KeptFiles$\r$\n    $(MarksKeptText)"
  ${EndIf}
  RMDir "$INSTDIR"
  ${If} $KeptFiles != ""
    StrCpy $KeptFiles "$\r$\n$\r$\n$(FilesKeptText) $INSTDIR:$KeptFiles"
    DetailPrint "$(FilesKeptDetail) $INSTDIR"
  ${EndIf}
SectionEnd
