# The linker of the Linux builds: mold when it is installed and the compiler
# takes -fuse-ld=mold (KORVO_LINKER=auto, the default), else the toolchain's
# own. KORVO_LINKER=mold requires it; KORVO_LINKER=default keeps the
# toolchain's. The Windows build (mingw-w64) always uses its own linker.
set(KORVO_LINKER "auto" CACHE STRING "Linker of the Linux builds: auto, mold or default")
set_property(CACHE KORVO_LINKER PROPERTY STRINGS auto mold default)

function(korvo_choose_linker options_target)
    if(MINGW OR KORVO_LINKER STREQUAL "default")
        return()
    endif()
    include(CheckLinkerFlag)
    check_linker_flag(CXX -fuse-ld=mold KORVO_HAVE_MOLD)
    if(KORVO_HAVE_MOLD)
        target_link_options(${options_target} INTERFACE -fuse-ld=mold)
        message(STATUS "Linker: mold")
    elseif(KORVO_LINKER STREQUAL "mold")
        message(FATAL_ERROR "KORVO_LINKER=mold, but the compiler cannot link with mold (Debian: apt-get install mold)")
    endif()
endfunction()
