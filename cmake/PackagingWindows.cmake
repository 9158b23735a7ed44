# The Windows installer (NSIS) and the portable zip (CPack).
#
# One folder holds everything, in the installer as in the zip:
#   KorvoIPSetup.exe, korvoctl.exe, korvo-devsim.exe
#   Qt6Core.dll, Qt6Gui.dll, Qt6Widgets.dll, the compiler's runtime DLLs
#   platforms/qwindows.dll, styles/qwindowsvistastyle.dll
#   translations/qtbase_zh_CN.qm (Qt's own texts in the Chinese UI)
#   LICENSES/ (Qt's license texts), korvoctl.txt and korvo-devsim.txt (manuals)
# Run from a folder that is writable (a USB stick), the tool keeps its
# settings and log beside itself; installed under Program Files, it uses
# %APPDATA% and %LOCALAPPDATA% (platform/fs/AppFolders.h).
#
# The installer adds a Start-menu entry, an uninstaller and inbound Windows
# Firewall rules for the window tool and korvoctl: the devices' UDP replies
# are otherwise blocked on a default Windows. Uninstalling removes them.
if(NOT KORVO_BUILD_UI OR NOT WIN32)
    return()
endif()

set(KORVO_WINDOWS_QT "" CACHE PATH "The Qt for Windows whose DLLs go into the package")
if(NOT KORVO_WINDOWS_QT)
    get_filename_component(KORVO_WINDOWS_QT "${Qt6_DIR}/../../.." ABSOLUTE)
endif()

install(TARGETS KorvoIPSetup korvoctl RUNTIME DESTINATION .)
install(PROGRAMS $<TARGET_FILE:devsim> DESTINATION . RENAME korvo-devsim.exe)

# Qt and the compiler's runtime, beside the programs.
install(FILES ${KORVO_WINDOWS_QT}/bin/Qt6Core.dll ${KORVO_WINDOWS_QT}/bin/Qt6Gui.dll
              ${KORVO_WINDOWS_QT}/bin/Qt6Widgets.dll DESTINATION .)
install(FILES ${KORVO_WINDOWS_QT}/plugins/platforms/qwindows.dll DESTINATION platforms)
install(FILES ${KORVO_WINDOWS_QT}/plugins/styles/qwindowsvistastyle.dll DESTINATION styles)
install(DIRECTORY ${KORVO_WINDOWS_QT}/LICENSES/ DESTINATION LICENSES/Qt)
# Qt's own texts in Chinese (cmake/QtTranslations.cmake).
install(FILES ${KORVO_QT_CHINESE_TRANSLATION} DESTINATION translations)
if(CMAKE_CROSSCOMPILING)
    set(_korvo_runtime_dirs /usr/lib/gcc/x86_64-w64-mingw32/12-posix /usr/x86_64-w64-mingw32/lib)
else()
    get_filename_component(_korvo_compiler_dir ${CMAKE_CXX_COMPILER} DIRECTORY)
    set(_korvo_runtime_dirs ${_korvo_compiler_dir})
endif()
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    find_file(_korvo_dll_${dll} ${dll} PATHS ${_korvo_runtime_dirs} NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
    if(NOT _korvo_dll_${dll})
        message(FATAL_ERROR "The runtime DLL ${dll} was not found in ${_korvo_runtime_dirs}")
    endif()
    install(FILES ${_korvo_dll_${dll}} DESTINATION .)
endforeach()

# The manual pages as plain text (no man reader on Windows).
foreach(page korvoctl korvo-devsim)
    install(FILES ${CMAKE_SOURCE_DIR}/packaging/man/${page}.1 DESTINATION doc RENAME ${page}.1.txt)
endforeach()

# The licence of the package and of the software of others in it (Qt's
# LGPL notice and where Qt's source is), shown by the installer and beside
# the programs.
install(FILES ${CMAKE_SOURCE_DIR}/packaging/windows/license.txt DESTINATION . RENAME LICENSE.txt)
# The zip is a portable copy: the marker keeps its settings and log beside
# the programs (platform/fs/AppFolders.h). The installer removes it, so that an
# installed tool keeps them in the user's folders even when it may write
# into Program Files.
install(FILES ${CMAKE_SOURCE_DIR}/packaging/windows/portable DESTINATION .)

set(CPACK_GENERATOR NSIS ZIP)
# Every value below reaches the installer script as written here: without
# this, CPack drops the quotes and backslashes of the NSIS commands.
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_PACKAGE_NAME KorvoIPSetup)
set(CPACK_PACKAGE_VENDOR "Orvane")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Orvane Setup Tool: set up IP camera cards and controllers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_INSTALL_DIRECTORY "Orvane Setup Tool")
set(CPACK_PACKAGE_FILE_NAME "KorvoIPSetup-${PROJECT_VERSION}-windows-x64")
set(CPACK_PACKAGE_EXECUTABLES "KorvoIPSetup" "Orvane Setup Tool")
# The programs lie in the installation folder itself, not in bin\ (where
# CPack would point the Start-menu entry).
set(CPACK_NSIS_EXECUTABLES_DIRECTORY ".")
set(CPACK_RESOURCE_FILE_LICENSE "${CMAKE_SOURCE_DIR}/packaging/windows/license.txt")
set(CPACK_STRIP_FILES ON)
set(CPACK_NSIS_DISPLAY_NAME "Orvane Setup Tool")
set(CPACK_NSIS_PACKAGE_NAME "Orvane Setup Tool ${PROJECT_VERSION}")
set(CPACK_NSIS_INSTALLED_ICON_NAME "KorvoIPSetup.exe")
set(CPACK_NSIS_MUI_ICON "${CMAKE_BINARY_DIR}/windows/korvoipsetup.ico")
set(CPACK_NSIS_MUI_UNIICON "${CMAKE_BINARY_DIR}/windows/korvoipsetup.ico")
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
# A 64-bit installer for 64-bit programs, installing into the 64-bit
# Program Files; its script and the macros used below.
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
# The installer's own line at the foot of its pages (CPack's variable for it
# adds /TRIMLEFT, which makensis refuses off Windows).
set(CPACK_NSIS_DEFINES "  Target amd64-unicode\n  BrandingText \"Orvane Setup Tool ${PROJECT_VERSION}\"\n  !include \"${CMAKE_SOURCE_DIR}/packaging/windows/installer-macros.nsh\"")
# Before files are replaced or removed: the programs must not be running.
set(CPACK_NSIS_EXTRA_PREINSTALL_COMMANDS [=[
  !insertmacro KorvoWaitUntilClosed tool "KorvoIPSetup.exe"
  !insertmacro KorvoWaitUntilClosed ctl "korvoctl.exe"
]=])
# Inbound UDP for the two programs that listen for the devices' replies.
# Each rule is named and bound to its program, and replaced when present;
# a failure is said (and logged), not passed over.
set(CPACK_NSIS_EXTRA_INSTALL_COMMANDS [=[
  Delete "$INSTDIR\portable"
  !insertmacro KorvoAddFirewallRule "Orvane Setup Tool" "KorvoIPSetup.exe"
  !insertmacro KorvoAddFirewallRule "Orvane Setup Tool korvoctl" "korvoctl.exe"
]=])
# Removes only the rules for the installed programs: a rule of the same
# name that the user made for a portable copy stays.
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS [=[
  !insertmacro KorvoWaitUntilClosed tool "KorvoIPSetup.exe"
  !insertmacro KorvoWaitUntilClosed ctl "korvoctl.exe"
  !insertmacro KorvoDeleteFirewallRule "Orvane Setup Tool" "KorvoIPSetup.exe"
  !insertmacro KorvoDeleteFirewallRule "Orvane Setup Tool korvoctl" "korvoctl.exe"
]=])
# The zip unpacks into one folder named like the file.
set(CPACK_ARCHIVE_COMPONENT_INSTALL OFF)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
include(CPack)
