# Windows resources of the programs: the icon (drawn by iconpng, as the
# Linux package's icons are), the manifest (per-monitor DPI awareness,
# common controls 6, UTF-8 as the process code page) and the version
# information, which shows the same version as the About box.
#   korvo_windows_resources(TARGET "Description")
# A cross build cannot run the Windows iconpng.exe: it takes the build
# machine's iconpng from KORVO_HOST_ICONPNG (scripts/windows/build.sh
# builds it); a build on Windows runs its own.
set(KORVO_HOST_ICONPNG "" CACHE FILEPATH "iconpng of the build machine, for the icon of a cross build")

function(korvo_windows_resources target description)
    if(NOT WIN32)
        return()
    endif()
    set(_dir ${CMAKE_BINARY_DIR}/windows)
    set(_icon ${_dir}/korvoipsetup.ico)
    if(NOT TARGET korvo_windows_icon)
        if(CMAKE_CROSSCOMPILING)
            if(NOT KORVO_HOST_ICONPNG)
                message(FATAL_ERROR "A Windows cross build needs KORVO_HOST_ICONPNG: the iconpng program of a "
                                    "Linux build of this project (scripts/windows/build.sh sets it)")
            endif()
            set(_iconpng ${KORVO_HOST_ICONPNG})
            set(_depends ${KORVO_HOST_ICONPNG})
        else()
            set(_iconpng $<TARGET_FILE:iconpng>)
            set(_depends iconpng)
        endif()
        add_custom_command(OUTPUT ${_icon}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${_dir}
            COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ${_iconpng} --ico ${_icon} 16 24 32 48 64 256
            DEPENDS ${_depends}
            COMMENT "Drawing the Windows icon")
        add_custom_target(korvo_windows_icon DEPENDS ${_icon})
    endif()
    set(KORVO_RC_NAME ${target})
    set(KORVO_RC_DESCRIPTION "${description}")
    set(KORVO_RC_ICON ${_icon})
    set(KORVO_RC_MANIFEST ${_dir}/${target}.manifest)
    configure_file(${CMAKE_SOURCE_DIR}/cmake/windows/program.manifest.in ${_dir}/${target}.manifest @ONLY)
    configure_file(${CMAKE_SOURCE_DIR}/cmake/windows/program.rc.in ${_dir}/${target}.rc @ONLY)
    target_sources(${target} PRIVATE ${_dir}/${target}.rc)
    set_source_files_properties(${_dir}/${target}.rc PROPERTIES OBJECT_DEPENDS "${_icon};${_dir}/${target}.manifest")
    add_dependencies(${target} korvo_windows_icon)
endfunction()
