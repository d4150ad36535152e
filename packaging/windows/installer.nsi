; The Windows installer: zyl-vexa-<version>-win64-setup.exe, made by packaging/windows/MakeInstaller.cmake.
;
; It puts the VST3 bundle where every VST3 host on Windows looks, the factory presets where hosts list them for
; every user, and the licences with the uninstaller into the program folder, and registers itself under
; "Apps & features". Everything is 64-bit: the installer itself, the file system folders and the registry view.
;
; Defines given by MakeInstaller.cmake: VERSION, OUTFILE, FILES (the generated list of what is installed, as the
; macros VEXA_INSTALL_FILES and VEXA_UNINSTALL_FILES) and SIZE_KB.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma

!include "x64.nsh"
!include "LogicLib.nsh"
!include "${FILES}"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\zyl Vexa"

Name "zyl Vexa ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Zylar\zyl Vexa"
RequestExecutionLevel admin
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductName" "zyl Vexa"
VIAddVersionKey /LANG=1033 "CompanyName" "Zylar"
VIAddVersionKey /LANG=1033 "FileDescription" "zyl Vexa ${VERSION} installer"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "2026 Zylar, GNU GPL version 3"

Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Function .onInit
    ; The installer is a 64-bit program: 32-bit Windows refuses to start it at all. Said plainly all the same,
    ; for any 32-bit environment that gets this far.
    ${IfNot} ${RunningX64}
        MessageBox MB_ICONSTOP|MB_OK "zyl Vexa is a 64-bit plug-in: it needs 64-bit Windows." /SD IDOK
        Abort
    ${EndIf}
    SetRegView 64
    ; $APPDATA is then C:\ProgramData, where VST3 hosts look for every user's presets.
    SetShellVarContext all
FunctionEnd

Section "zyl Vexa"
    ; An earlier installation is taken away first by its own uninstaller, which knows exactly what it put there:
    ; a file that this version no longer has cannot stay behind.
    ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $0 != ""
    ${AndIf} ${FileExists} "$0\uninstall.exe"
        DetailPrint "Removing the earlier installation in $0"
        ; _?= runs it in place and waits for it; it cannot delete itself then, so that is done here.
        ExecWait '"$0\uninstall.exe" /S _?=$0' $1
        ${If} $1 != 0
            MessageBox MB_ICONSTOP|MB_OK "The earlier installation could not be removed (error $1)." /SD IDOK
            Abort
        ${EndIf}
        Delete "$0\uninstall.exe"
        RMDir "$0"
    ${EndIf}

    !insertmacro VEXA_INSTALL_FILES

    WriteUninstaller "$INSTDIR\uninstall.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "zyl Vexa"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Zylar"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Function un.onInit
    SetRegView 64
    SetShellVarContext all
FunctionEnd

Section "Uninstall"
    ; Only the files the installer put there, by name, and then their folders where they are left empty: a
    ; preset of the user's own in the same folder stays, and so does the user's settings file in AppData\Local.
    !insertmacro VEXA_UNINSTALL_FILES
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    RMDir "$PROGRAMFILES64\Zylar"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
