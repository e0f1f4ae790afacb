; A sample installer of the MPlayer distribution, for distributors: it copies
; the distribution folder to Program Files (or, with /user, to the account's
; own programs folder), lets brellinc associate the player's formats, and
; writes an uninstaller that gives them back before it removes the files.
;
; Build (Debian's nsis package, or NSIS 3 on Windows):
;   makensis -DDIST=<distribution folder> [-DARCH=x86] [-DOUTFILE=<setup.exe>] [-DVERSION=<x.y.z.w>] mplayer-setup.nsi
; DIST holds mplayer.exe, brellin.exe, brellinc.exe, tavrin2.en.dll,
; tavrin2.tc.dll and micons.dll of one architecture. ARCH is amd64 (the
; default) for the 64-bit release, x86 for the 32-bit one, which goes to
; "Program Files (x86)" on 64-bit Windows.
;
; Installer:    setup.exe [/S] [/user] [/D=<folder>]       (/D= comes last)
; Uninstaller:  uninstall.exe [/S]    (it knows its install's scope from
;               uninstall.ini beside it; /user stands in for a copy without it)
; Exit codes of both: 0 done; 1 cancelled; 2 stopped by NSIS (a file could not
; be written, or an all-users install without an administrator); 3 installed,
; but brellinc could not associate the formats (its messages are in the
; details list) - the uninstaller: the formats could not be given back, and
; nothing was removed, so that it can be run again. For the uninstaller of an
; install for this account, a format that an administrator associated for all
; users stays so (brellinc's exit code 4): that is done, not a failure.

!ifndef ARCH
  !define ARCH amd64
!endif
Unicode true
!if "${ARCH}" == "x86"
  Target x86-unicode
  !define ALL_USERS_DIR "$PROGRAMFILES32\MPlayer"
!else if "${ARCH}" == "amd64"
  Target amd64-unicode
  !define ALL_USERS_DIR "$PROGRAMFILES64\MPlayer"
!else
  !error "ARCH is amd64 or x86"
!endif
SetCompressor /SOLID lzma
; An administrator is asked to elevate, a standard user runs as himself and
; can install for himself with /user.
RequestExecutionLevel highest

!include LogicLib.nsh
!include FileFunc.nsh

!ifndef DIST
  !error "makensis -DDIST=<distribution folder> ..."
!endif
!ifndef OUTFILE
  !define OUTFILE "mplayer-setup.exe"
!endif
!ifndef VERSION
  !define VERSION "1.0.0.0"
!endif

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\MPlayer"

Name "MPlayer"
OutFile "${OUTFILE}"
InstallDir "${ALL_USERS_DIR}"
ShowInstDetails show
ShowUninstDetails show

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

; "machine" or "user": brellinc's scope (--machine / --user), and where the
; uninstall entry lives (SHCTX: HKLM or HKCU).
Var Scope

; /user on the command line: this account only, no administrator needed.
!macro ChooseScope
  StrCpy $Scope machine
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/user" $1
  ${IfNot} ${Errors}
    StrCpy $Scope user
  ${EndIf}
  ${If} $Scope == user
    SetShellVarContext current
  ${Else}
    SetShellVarContext all
  ${EndIf}
!macroend

Function .onInit
  !insertmacro ChooseScope
  ${If} $Scope == user
    ; /D= wins; otherwise the account's own programs folder.
    ${If} $INSTDIR == "${ALL_USERS_DIR}"
      StrCpy $INSTDIR "$LOCALAPPDATA\Programs\MPlayer"
    ${EndIf}
  ${Else}
    UserInfo::GetAccountType
    Pop $0
    ${If} $0 != "Admin"
      MessageBox MB_ICONSTOP|MB_OK "Installing MPlayer for all users needs an administrator.$\r$\nStart the installer with /user to install it for your account only." /SD IDOK
      SetErrorLevel 2
      Quit
    ${EndIf}
  ${EndIf}
FunctionEnd

Section "MPlayer"
  SetOutPath "$INSTDIR"
  File "${DIST}\mplayer.exe"
  File "${DIST}\brellin.exe"
  File "${DIST}\brellinc.exe"
  File "${DIST}\tavrin2.en.dll"
  File "${DIST}\tavrin2.tc.dll"
  File "${DIST}\micons.dll"

  ; The uninstaller first, so that a failure below can still be undone, and
  ; beside it the scope of this install, which it reads before anything else.
  WriteUninstaller "$INSTDIR\uninstall.exe"
  WriteINIStr "$INSTDIR\uninstall.ini" "Install" "Scope" "$Scope"
  StrCpy $1 ""
  ${If} $Scope == user
    StrCpy $1 " /user"
  ${EndIf}
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "MPlayer"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "tavrin"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\mplayer.exe"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"$1'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S$1'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1

  ; brellinc keeps each format's previous handler, so that the uninstaller
  ; can give it back. nsExec runs it without a console window and puts what
  ; it prints (errors only, with --quiet) into the details list. It runs in
  ; the temporary folder: what it starts (the shell) must not keep the
  ; program folder in use as its working directory.
  DetailPrint "Associating the player's formats..."
  SetOutPath "$TEMP"
  nsExec::ExecToLog '"$INSTDIR\brellinc.exe" associate --all --quiet --$Scope'
  Pop $0
  ${If} $0 != 0
    MessageBox MB_ICONEXCLAMATION|MB_OK "MPlayer is installed, but its file types could not be associated (brellinc: $0).$\r$\nThe details list names the formats. brellin.exe in $INSTDIR can associate them later." /SD IDOK
    SetErrorLevel 3
  ${EndIf}
SectionEnd

Function un.onInit
  !insertmacro ChooseScope
  ; The scope the install wrote beside this uninstaller wins over the command
  ; line: double-clicked, or run with /S alone, a per-user uninstaller must
  ; not take the all-users install for its own.
  ReadINIStr $0 "$INSTDIR\uninstall.ini" "Install" "Scope"
  ${If} $0 == user
  ${OrIf} $0 == machine
    StrCpy $Scope $0
  ${EndIf}
  ${If} $Scope == user
    SetShellVarContext current
  ${Else}
    SetShellVarContext all
  ${EndIf}
  ; The folder of the install, also when this uninstaller runs from a copy elsewhere.
  ReadRegStr $0 SHCTX "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 != ""
    StrCpy $INSTDIR $0
  ${EndIf}
FunctionEnd

Section "Uninstall"
  ; Every format back to its previous handler first. brellinc needs no
  ; player for that, so when the folder was deleted by hand the copy that
  ; this uninstaller carries does it, put back where the player was: brellinc
  ; takes the player's keys (Applications\mplayer.exe) for its own only when
  ; they name the mplayer.exe beside it.
  ${IfNot} ${FileExists} "$INSTDIR\brellinc.exe"
    SetOutPath "$INSTDIR"
    File "${DIST}\brellinc.exe"
  ${EndIf}
  DetailPrint "Giving the player's formats back..."
  SetOutPath "$TEMP"
  nsExec::ExecToLog '"$INSTDIR\brellinc.exe" restore --quiet --$Scope'
  Pop $0
  ; 4: done for this account; what an administrator associated for all users stays so.
  ${If} $0 == 4
  ${AndIf} $Scope == user
    StrCpy $0 0
  ${EndIf}
  ${If} $0 != 0
    MessageBox MB_ICONSTOP|MB_OK "The file types could not be given back to their previous programs (brellinc: $0).$\r$\nMPlayer stays installed; the details list names the formats." /SD IDOK
    SetErrorLevel 3
    Abort
  ${EndIf}

  Delete "$INSTDIR\mplayer.exe"
  Delete "$INSTDIR\brellin.exe"
  Delete "$INSTDIR\brellinc.exe"
  Delete "$INSTDIR\tavrin2.en.dll"
  Delete "$INSTDIR\tavrin2.tc.dll"
  Delete "$INSTDIR\micons.dll"
  Delete "$INSTDIR\uninstall.exe"
  Delete "$INSTDIR\uninstall.ini"
  ; Only when empty: what the user put there stays.
  RMDir "$INSTDIR"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
SectionEnd
