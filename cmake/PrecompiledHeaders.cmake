# Precompiled headers (KORVO_PCH, on by default): the heavy headers of other
# projects (the standard library, Qt Widgets, Qt Test, GoogleTest) are parsed
# once per build folder instead of once per source file.
#
# One carrier library per kind of target compiles its header set; every
# target of that kind reuses it (REUSE_FROM). A precompiled header serves
# only compiles with the same options, so each carrier links what its users
# link. CMake has GCC warn of a precompiled header it cannot use
# (-Winvalid-pch), which warnings as errors turn into a failed build: a
# target whose options differ shows at once (as a GoogleTest program of a
# window library would, tests/CMakeLists.txt). The fuzz build compiles the
# core without precompiled headers, so a core source that forgets an
# #include still fails there.
#
# Only headers from outside the tree go in: a precompiled header of the
# tree's own files would name the clone's folder and miss the compiler cache
# in every other clone. Off in the fuzz build, whose libraries carry options
# of their own (clang refuses a precompiled header built without them), and
# in the Windows build: there mingw-w64's GCC 12, given the standard library
# through a precompiled header, reports false array bounds inside
# std::string in our sources, which warnings-as-errors stops.
option(KORVO_PCH "Precompile the heavy headers of other projects" ON)

set(KORVO_PCH_STD_HEADERS
    <algorithm> <array> <atomic> <chrono> <cstddef> <cstdint> <cstdio> <cstdlib> <cstring> <functional>
    <map> <memory> <mutex> <optional> <set> <string> <string_view> <thread> <utility> <vector>)

function(_korvo_pch_enabled out)
    if(KORVO_PCH AND NOT KORVO_FUZZ AND NOT MINGW)
        set(${out} TRUE PARENT_SCOPE)
    else()
        set(${out} FALSE PARENT_SCOPE)
    endif()
endfunction()

# korvo_pch_carrier(<name> HEADERS <headers...> [LIBS <targets...>])
#   The library that compiles one set of precompiled headers.
function(korvo_pch_carrier name)
    _korvo_pch_enabled(enabled)
    if(NOT enabled)
        return()
    endif()
    cmake_parse_arguments(ARG "" "" "HEADERS;LIBS" ${ARGN})
    add_library(${name} STATIC ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
    target_link_libraries(${name} PRIVATE korvo_options ${ARG_LIBS})
    target_precompile_headers(${name} PRIVATE ${ARG_HEADERS})
    # The precompiled header's checksum beside it, which the compiler cache
    # hashes in its place (cmake/CompilerCache.cmake). Written after every
    # build of the carrier, so after every change of the header; the
    # checksum is of the header's bytes, so a cache hit still means the
    # same precompiled header.
    set(gch ${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${name}.dir/cmake_pch.hxx.gch)
    add_custom_command(TARGET ${name} POST_BUILD
        COMMAND sh -c "sha1sum < '${gch}' > '${gch}.sum.new' && mv '${gch}.sum.new' '${gch}.sum'"
        VERBATIM)
endfunction()

# korvo_use_pch(<target> <carrier>): <target> compiles with <carrier>'s
# precompiled headers.
function(korvo_use_pch target carrier)
    _korvo_pch_enabled(enabled)
    if(enabled)
        target_precompile_headers(${target} REUSE_FROM ${carrier})
    endif()
endfunction()
