# The layers of the tree: one small library per folder.
#
# korvo_core_library(<target> SOURCES <files...> [DEPS <targets...>])
#   A folder of core/: no Qt; its headers are included as "folder/Name.h"
#   (the include root is core/), a nested one's as "folder/sub/Name.h"
#   (core/platform/net: "platform/net/Socket.h"). DEPS are the folders it
#   may include.
# korvo_ui_library(<target> SOURCES <files...> [DEPS <targets...>])
#   A folder of ui/qt/: Qt Widgets; its headers are included as
#   "ui/qt/folder/Name.h". DEPS are the folders it may include.
# korvo_layer_target(<target>)
#   Puts another library (korvoctl's, devsim's) under the same include check.
#
# Every library's DEPS are its allowed include edges: cmake/CheckLayers.cmake
# runs before any of them is compiled and stops the build at an include of a
# folder the including folder does not link (see ARCHITECTURE.md).

add_library(korvo_core_root INTERFACE)
target_include_directories(korvo_core_root INTERFACE ${CMAKE_SOURCE_DIR}/core)
add_library(korvo_tree_root INTERFACE)
target_include_directories(korvo_tree_root INTERFACE ${CMAKE_SOURCE_DIR})

set_property(GLOBAL PROPERTY KORVO_LAYER_TARGETS "")

function(korvo_layer_target name)
    set_property(GLOBAL APPEND PROPERTY KORVO_LAYER_TARGETS ${name})
    set_property(TARGET ${name} PROPERTY KORVO_FOLDER ${CMAKE_CURRENT_SOURCE_DIR})
endfunction()

function(_korvo_library name kind)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    if(ARG_SOURCES)
        add_library(${name} STATIC ${ARG_SOURCES})
        set(scope PUBLIC)
    else()
        add_library(${name} INTERFACE)
        set(scope INTERFACE)
    endif()
    target_link_libraries(${name} ${scope} korvo_options ${ARG_DEPS})
    if(kind STREQUAL "core")
        target_link_libraries(${name} ${scope} korvo_core_root)
        if(ARG_SOURCES)
            korvo_use_pch(${name} korvo_pch_core)
        endif()
        set_property(GLOBAL APPEND PROPERTY KORVO_CORE_TARGETS ${name})
    else()
        target_link_libraries(${name} ${scope} korvo_core_root korvo_tree_root Qt6::Widgets)
        if(ARG_SOURCES)
            set_target_properties(${name} PROPERTIES AUTOMOC ON)
            korvo_use_pch(${name} korvo_pch_qt)
        endif()
        set_property(GLOBAL APPEND PROPERTY KORVO_UI_TARGETS ${name})
    endif()
    korvo_layer_target(${name})
endfunction()

function(korvo_core_library name)
    _korvo_library(${name} core ${ARGN})
endfunction()

function(korvo_ui_library name)
    _korvo_library(${name} ui ${ARGN})
endfunction()

# After every library is defined: writes what each layer folder may include
# and makes the include check a step before each of them.
function(korvo_add_layer_check)
    get_property(targets GLOBAL PROPERTY KORVO_LAYER_TARGETS)
    set(table "")
    set(sources "")
    foreach(t ${targets})
        get_target_property(folder ${t} KORVO_FOLDER)
        get_target_property(type ${t} TYPE)
        if(type STREQUAL "INTERFACE_LIBRARY")
            get_target_property(links ${t} INTERFACE_LINK_LIBRARIES)
        else()
            get_target_property(links ${t} LINK_LIBRARIES)
        endif()
        # Through korvo_core and korvo_ui to the layer libraries they gather.
        set(deps "")
        while(links)
            list(POP_FRONT links l)
            if(l IN_LIST targets)
                list(APPEND deps ${l})
            elseif(l STREQUAL "korvo_core" OR l STREQUAL "korvo_ui")
                get_target_property(inner ${l} INTERFACE_LINK_LIBRARIES)
                list(APPEND links ${inner})
            endif()
        endwhile()
        list(REMOVE_DUPLICATES deps)
        string(JOIN "," deps_text ${deps})
        string(APPEND table "${t};${folder};${deps_text}\n")
        file(GLOB folder_sources ${folder}/*.h ${folder}/*.cpp)
        list(APPEND sources ${folder_sources})
    endforeach()
    set(table_file ${CMAKE_BINARY_DIR}/layers.txt)
    file(WRITE ${table_file} "${table}")
    set(stamp ${CMAKE_BINARY_DIR}/layers.checked)
    add_custom_command(OUTPUT ${stamp}
        COMMAND ${CMAKE_COMMAND} -DTABLE=${table_file} -DSOURCE_DIR=${CMAKE_SOURCE_DIR}
            -DGRAPH=${CMAKE_BINARY_DIR}/include-graph.txt -DSTAMP=${stamp}
            -P ${CMAKE_SOURCE_DIR}/cmake/CheckLayers.cmake
        DEPENDS ${sources} ${table_file} ${CMAKE_SOURCE_DIR}/cmake/CheckLayers.cmake
        COMMENT "Checking the include edges of the layers"
        VERBATIM)
    add_custom_target(korvo_layer_check DEPENDS ${stamp})
    foreach(t ${targets})
        get_target_property(type ${t} TYPE)
        if(NOT type STREQUAL "INTERFACE_LIBRARY")
            add_dependencies(${t} korvo_layer_check)
        endif()
    endforeach()
endfunction()
