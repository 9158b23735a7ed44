# Installation and the Debian package (CPack, DEB generator).
#
#   /usr/bin/KorvoIPSetup       the window tool
#   /usr/bin/korvoctl           the command-line companion
#   /usr/bin/korvo-devsim       the device emulator
#   /usr/share/applications/korvoipsetup.desktop
#   /usr/share/icons/hicolor/<N>x<N>/apps/korvoipsetup.png
#   /usr/share/man/man1/korvo-devsim.1.gz, korvoctl.1.gz
#
# Installed in /usr/bin the window tool keeps its settings and connection log
# in the user's folders ($XDG_CONFIG_HOME, $XDG_STATE_HOME; see
# platform/fs/AppFolders.h). scripts/package.sh builds the package.
# Packages come from plain builds with the window tool only.
if(NOT KORVO_BUILD_UI OR KORVO_SANITIZE OR KORVO_TSAN OR KORVO_FUZZ)
    return()
endif()
if(WIN32)
    include(${CMAKE_CURRENT_LIST_DIR}/PackagingWindows.cmake)
    return()
endif()

include(GNUInstallDirs)

install(TARGETS KorvoIPSetup RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(PROGRAMS $<TARGET_FILE:devsim> DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME korvo-devsim)
install(TARGETS korvoctl RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

install(FILES ${CMAKE_SOURCE_DIR}/packaging/korvoipsetup.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# Desktop icons, rendered from the icon the program draws itself.
set(_korvo_icon_sizes 16 32 48 128 256)
set(_korvo_icon_dir ${CMAKE_BINARY_DIR}/packaging/icons)
set(_korvo_icon_files)
foreach(size ${_korvo_icon_sizes})
    list(APPEND _korvo_icon_files ${_korvo_icon_dir}/${size}x${size}/apps/korvoipsetup.png)
endforeach()
add_custom_command(
    OUTPUT ${_korvo_icon_files}
    COMMAND iconpng ${_korvo_icon_dir} korvoipsetup ${_korvo_icon_sizes}
    DEPENDS iconpng
    COMMENT "Rendering the desktop icons")

# Manual pages, compressed as Debian keeps them.
set(_korvo_man_pages korvo-devsim korvoctl)
set(_korvo_man_files)
foreach(page ${_korvo_man_pages})
    set(_out ${CMAKE_BINARY_DIR}/packaging/man/${page}.1.gz)
    add_custom_command(
        OUTPUT ${_out}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging/man
        COMMAND gzip -9nc ${CMAKE_SOURCE_DIR}/packaging/man/${page}.1 > ${_out}
        DEPENDS ${CMAKE_SOURCE_DIR}/packaging/man/${page}.1
        COMMENT "Compressing the manual page ${page}.1"
        VERBATIM)
    list(APPEND _korvo_man_files ${_out})
endforeach()

add_custom_target(korvo_package_files ALL DEPENDS ${_korvo_icon_files} ${_korvo_man_files})

foreach(size ${_korvo_icon_sizes})
    install(FILES ${_korvo_icon_dir}/${size}x${size}/apps/korvoipsetup.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${_korvo_man_files} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korvoipsetup)
set(CPACK_PACKAGE_VENDOR "Orvane")
set(CPACK_PACKAGE_CONTACT "Orvane Setup Tool maintainers <setup-tool@orvane.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Orvane Setup Tool: set up IP camera cards and controllers")
set(CPACK_PACKAGE_DESCRIPTION
    "Discovers the IP camera cards and controllers of the local network with one UDP\n"
    "broadcast, sets their names and addresses and their camera tables.\n"
    "KorvoIPSetup is the window tool, korvoctl its command-line companion and\n"
    "korvo-devsim an emulator of a device fleet for trying the tool without devices.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Dependencies from the libraries the built programs link (dpkg-shlibdeps).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's own texts (standard buttons, file dialogs) in the Chinese UI.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n")
include(CPack)

# The package test (label "package"): installs the built package on this
# machine, checks it and removes it again. Only in the package build folder
# (scripts/package.sh), where the package is made.
if(KORVO_PACKAGE_TEST)
    enable_testing()
    add_test(NAME package
             COMMAND bash ${CMAKE_SOURCE_DIR}/tests/package/test_package.sh ${CMAKE_BINARY_DIR})
    set_tests_properties(package PROPERTIES LABELS package SKIP_RETURN_CODE 77 TIMEOUT 300)
endif()
