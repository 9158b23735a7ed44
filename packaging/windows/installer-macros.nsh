; Macros of the installer and uninstaller (cmake/PackagingWindows.cmake puts
; them at the top of CPack's script).

; Waits until FILE (ID: a name of letters for its labels) in the installation folder no longer runs: Windows does
; not let a running program's file be opened for writing. Asks to close it
; and try again; Cancel, or a silent run, stops the installation or removal
; before a file is touched.
!macro KorvoWaitUntilClosed ID FILE
  korvo_check_${ID}:
    IfFileExists "$INSTDIR\${FILE}" 0 korvo_closed_${ID}
    ClearErrors
    FileOpen $0 "$INSTDIR\${FILE}" a
    IfErrors 0 korvo_free_${ID}
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$INSTDIR\${FILE} is running. Close it, then choose Retry." /SD IDCANCEL IDRETRY korvo_check_${ID}
    DetailPrint "$INSTDIR\${FILE} is running: nothing was changed."
    Abort "$INSTDIR\${FILE} is running: nothing was changed."
  korvo_free_${ID}:
    FileClose $0
  korvo_closed_${ID}:
!macroend

; An inbound rule of Windows Firewall letting UDP reach the program FILE:
; an older rule of that name for that program goes first, so that installing
; again leaves one rule. netsh's result is checked: a failure is said in the
; log and in a message (silent runs: only the log).
!macro KorvoAddFirewallRule NAME FILE
  nsExec::ExecToLog 'netsh advfirewall firewall delete rule name="${NAME}" program="$INSTDIR\${FILE}"'
  Pop $0
  nsExec::ExecToLog 'netsh advfirewall firewall add rule name="${NAME}" dir=in action=allow protocol=UDP program="$INSTDIR\${FILE}" enable=yes'
  Pop $0
  StrCmp $0 "0" +3 0
    DetailPrint "The Windows Firewall rule $\"${NAME}$\" could not be made (netsh: $0)."
    MessageBox MB_OK|MB_ICONEXCLAMATION "The Windows Firewall rule $\"${NAME}$\" could not be made (netsh: $0).$\r$\n$\r$\nWithout it devices may be missing from the lists now and then. Add an inbound rule allowing UDP for $INSTDIR\${FILE}, or run the installer again." /SD IDOK
!macroend

; Removes the rule of that name for the installed program only: a rule of
; the same name for a copy elsewhere (a portable folder) stays.
!macro KorvoDeleteFirewallRule NAME FILE
  nsExec::ExecToLog 'netsh advfirewall firewall delete rule name="${NAME}" program="$INSTDIR\${FILE}"'
  Pop $0
  StrCmp $0 "0" +2 0
    DetailPrint "No Windows Firewall rule $\"${NAME}$\" for $INSTDIR\${FILE} was removed (netsh: $0)."
!macroend
