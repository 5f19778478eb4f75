# Cross build for 32-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-i686):
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake \
#         -DLZ4_ROOT=<prefix holding lib/liblz4.a and include/lz4.h>
# scripts/build-windows.sh does all of it, liblz4 included.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(NETTOYER_MINGW_TRIPLET i686-w64-mingw32)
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
# long double is on this target; nothing here may change that (no
# -mlong-double-64 or -mlong-double-128).

# SSE2 for the vector paths of the JSON reader's string scan: every
# processor that a supported Windows runs on has it. x87 stays the unit for
# floating point (no -mfpmath=sse), so no number is computed differently.
set(CMAKE_C_FLAGS_INIT "-msse2")
set(CMAKE_CXX_FLAGS_INIT "-msse2")
