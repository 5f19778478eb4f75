# Optimised builds are optimised across files: the JSON reader's steps (a
# node's slot, a string's scan and its copy) live in files of their own,
# and only the link can fold them into the loop that calls them, which
# makes a parse about a tenth faster. Left out of the unoptimised builds,
# the sanitized ones (whose reports name the functions as written), clang's
# (the fuzzers') and the Windows cross build, where no measurement shows
# it pays.
option(NETTOYER_LTO "Optimise Release and RelWithDebInfo builds across files (GCC, not for Windows)" ON)

if(NETTOYER_LTO AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT WIN32 AND NOT NETTOYER_SANITIZE)
  include(CheckIPOSupported)
  check_ipo_supported(RESULT nettoyer_ipo_supported OUTPUT nettoyer_ipo_output LANGUAGES C CXX)
  if(nettoyer_ipo_supported)
    set(CMAKE_INTERPROCEDURAL_OPTIMIZATION_RELEASE ON)
    set(CMAKE_INTERPROCEDURAL_OPTIMIZATION_RELWITHDEBINFO ON)
    # Inlined across files, GCC 12's std::string copies warn of lengths no
    # string can have (-Wstringop-overflow, -Wstringop-overread, a fault of
    # that version); the link does not repeat them, each file's compile
    # still reports them.
    add_link_options("$<$<CONFIG:Release,RelWithDebInfo>:-Wno-stringop-overflow;-Wno-stringop-overread>")
  else()
    message(STATUS "nettoyer: no link-time optimisation here: ${nettoyer_ipo_output}")
  endif()
endif()
