# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (POSIX threads,
# for std::thread). Qt for Windows comes from the folder KORVO_WINDOWS_QT
# (scripts/windows/qt.sh prepares it); moc, rcc and uic are the build
# machine's own (QT_HOST_PATH). Test programs run under Wine.
#   cmake -S . -B build-windows --preset windows-mingw
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
if(DEFINED ENV{KORVO_WINDOWS_QT} AND NOT KORVO_WINDOWS_QT)
    set(KORVO_WINDOWS_QT "$ENV{KORVO_WINDOWS_QT}")
endif()
if(KORVO_WINDOWS_QT)
    list(APPEND CMAKE_FIND_ROOT_PATH "${KORVO_WINDOWS_QT}")
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(QT_HOST_PATH /usr CACHE PATH "Qt host tools (moc, rcc, uic) of the build machine")
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "CMake packages of the host Qt")

# CTest runs the test programs under Wine.
find_program(KORVO_WINE NAMES wine64 wine)
if(KORVO_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR "${KORVO_WINE}")
endif()
