# Qt's translation of its own texts for the Chinese UI (standard buttons,
# file dialogs; ui/qt/app/QtTranslation.h). Linux takes it from Qt's own
# folder (Debian's qt6-translations-l10n, a dependency of the package). Qt
# for Windows brings none: the same file of Debian's package (it is the same
# for every system) goes into the folder "translations" beside the Windows
# programs, in the build folder, the zip and the installer.
if(NOT KORVO_BUILD_UI OR NOT WIN32)
    function(korvo_copy_qt_translation target)
    endfunction()
    return()
endif()

get_filename_component(_korvo_qt_prefix "${Qt6_DIR}/../../.." ABSOLUTE)
find_file(KORVO_QT_CHINESE_TRANSLATION qtbase_zh_CN.qm
          PATHS ${KORVO_WINDOWS_QT}/translations ${_korvo_qt_prefix}/translations /usr/share/qt6/translations
          NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT KORVO_QT_CHINESE_TRANSLATION)
    message(FATAL_ERROR "Qt's Chinese translation qtbase_zh_CN.qm was not found (apt-get install qt6-translations-l10n)")
endif()

# Puts the translation into "translations" beside the target's program.
function(korvo_copy_qt_translation target)
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -E make_directory $<TARGET_FILE_DIR:${target}>/translations
        COMMAND ${CMAKE_COMMAND} -E copy_if_different ${KORVO_QT_CHINESE_TRANSLATION}
                $<TARGET_FILE_DIR:${target}>/translations/
        VERBATIM)
endfunction()
