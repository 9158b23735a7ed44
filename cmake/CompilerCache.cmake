# Compiles through ccache when it is installed (KORVO_CCACHE, on by default).
#
# One cache serves every build folder of every clone of the tree: the plain,
# sanitizer, core-only, fuzz, package and Windows builds, and a fresh clone
# in another folder (the way CI follows a working checkout). What makes a
# compile in one folder a hit in another:
#   - base_dir is the tree's root, so the absolute paths of the sources and
#     build folders in a compile command become relative ones;
#   - hash_dir is off, and every object's debug information names the tree's
#     files relative to its root (-ffile-prefix-map in CMakeLists.txt), so
#     an object compiled in one clone is the same bytes as in another.
# A definition holding an absolute path (a test's path to a program of the
# build) keeps its compile a miss in another folder: ccache hashes it.
#
# The cache lives in KORVO_CCACHE_DIR, by default ~/.cache/korvoipsetup/ccache
# (or CCACHE_DIR when set), holding at most KORVO_CCACHE_SIZE (6 GiB: every
# stage of scripts/test-all.sh fits with room). The launcher written into the
# build folder sets the rest for each compile without touching the user's own
# ccache settings. README: "Compiler cache".
option(KORVO_CCACHE "Compile through ccache when it is installed" ON)
set(KORVO_CCACHE_SIZE "6G" CACHE STRING "Largest size of the compiler cache")

if(KORVO_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER AND NOT CMAKE_HOST_WIN32)
    find_program(KORVO_CCACHE_PROGRAM ccache)
    if(KORVO_CCACHE_PROGRAM)
        if(DEFINED ENV{CCACHE_DIR})
            set(_korvo_ccache_dir "$ENV{CCACHE_DIR}")
        else()
            set(_korvo_ccache_dir "$ENV{HOME}/.cache/korvoipsetup/ccache")
        endif()
        set(KORVO_CCACHE_DIR "${_korvo_ccache_dir}" CACHE PATH "Folder of the compiler cache")
        # The project's own cache keeps its size in its own settings file, so
        # that `ccache -s` and its clean-up know it; a cache of the user's
        # (CCACHE_DIR) keeps the user's.
        if(NOT DEFINED ENV{CCACHE_DIR})
            execute_process(COMMAND ${CMAKE_COMMAND} -E env CCACHE_DIR=${KORVO_CCACHE_DIR}
                                    ${KORVO_CCACHE_PROGRAM} --max-size=${KORVO_CCACHE_SIZE}
                            OUTPUT_QUIET ERROR_QUIET)
        endif()
        set(_korvo_launcher ${CMAKE_BINARY_DIR}/ccache-launcher)
        # pch_defines, time_macros: what ccache needs to cache compiles that
        # use a precompiled header; no source of ours uses __DATE__ or __TIME__.
        # CCACHE_PCH_EXTSUM: a compile that uses a precompiled header hashes
        # its checksum file (cmake_pch.hxx.gch.sum, written beside it by
        # cmake/PrecompiledHeaders.cmake) instead of the header itself, which
        # with debug information is up to 400 MB: hashing that took 2 s of
        # every cache hit.
        file(CONFIGURE OUTPUT ${_korvo_launcher} CONTENT [[#!/bin/sh
# Written by cmake/CompilerCache.cmake: compiles through ccache with the
# settings that let every build folder and clone share one cache.
CCACHE_DIR='@KORVO_CCACHE_DIR@'
CCACHE_BASEDIR='@CMAKE_SOURCE_DIR@'
CCACHE_NOHASHDIR=1
CCACHE_SLOPPINESS=pch_defines,time_macros
CCACHE_PCH_EXTSUM=1
export CCACHE_DIR CCACHE_BASEDIR CCACHE_NOHASHDIR CCACHE_SLOPPINESS CCACHE_PCH_EXTSUM
exec '@KORVO_CCACHE_PROGRAM@' "$@"
]] @ONLY)
        file(CHMOD ${_korvo_launcher} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
             WORLD_READ WORLD_EXECUTE)
        set(CMAKE_C_COMPILER_LAUNCHER ${_korvo_launcher})
        set(CMAKE_CXX_COMPILER_LAUNCHER ${_korvo_launcher})
        message(STATUS "Compiler cache: ${KORVO_CCACHE_PROGRAM} in ${KORVO_CCACHE_DIR} (at most ${KORVO_CCACHE_SIZE})")
    endif()
endif()
