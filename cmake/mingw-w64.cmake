# What both Windows cross builds share; cmake/mingw-w64-i686.cmake and
# cmake/mingw-w64-x86_64.cmake name the processor and include this.
# scripts/build-windows.sh builds both, liblz4 included.
set(CMAKE_SYSTEM_NAME Windows)

set(NETTOYER_MINGW_TRIPLET ${CMAKE_SYSTEM_PROCESSOR}-w64-mingw32)
set(CMAKE_C_COMPILER ${NETTOYER_MINGW_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${NETTOYER_MINGW_TRIPLET}-g++)
set(CMAKE_RC_COMPILER ${NETTOYER_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${NETTOYER_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Programs carry their C++ runtime inside, so that they run on a bare
# Windows (or under Wine) with system DLLs only. The DLL does the same in
# export/CMakeLists.txt, whatever toolchain builds it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# The JSON library's numbers are 80-bit x87 extended values, which is what
# long double is on both targets; nothing here may change that (no
# -mlong-double-64 or -mlong-double-128).

# SSE2 for the vector paths of the JSON reader's string scan: every
# processor that a supported Windows runs on has it (x86-64 always does).
# x87 stays the unit for long double (no -mfpmath=sse for it), so no number
# is computed differently.
set(CMAKE_C_FLAGS_INIT "-msse2")
set(CMAKE_CXX_FLAGS_INIT "-msse2")
