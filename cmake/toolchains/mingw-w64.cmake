# Cross-building the Windows programs with mingw-w64 on Linux. The -posix
# compilers carry std::mutex and std::thread, which GoogleTest needs; static
# linking leaves the programs importing only system DLLs. Programs built here
# run through Wine, which is how gtest discovery and ctest start them.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(LUMIVEX_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${LUMIVEX_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${LUMIVEX_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${LUMIVEX_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${LUMIVEX_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

find_program(LUMIVEX_WINE wine REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${LUMIVEX_WINE})
