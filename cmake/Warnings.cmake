# Warnings for the project's own targets; third-party code is never built here.
#
# NETTOYER_STRICT_WARNINGS (clang only) adds -Wshadow and -Wconversion as
# errors, so that the library and the tool, built without tests, stay free
# of them: a name that hides another and a conversion that loses a value's
# bits or sign are faults this code is made to avoid. GCC's -Wconversion
# also warns on the promotions of arithmetic on narrow types, which the
# code leaves implicit, so it is not asked of GCC.
option(NETTOYER_STRICT_WARNINGS "With clang: -Wshadow -Wconversion as errors" OFF)
if(NETTOYER_STRICT_WARNINGS AND NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "NETTOYER_STRICT_WARNINGS needs clang (CXX=clang++-14)")
endif()

function(nettoyer_warnings target)
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  endif()
  if(NETTOYER_STRICT_WARNINGS)
    target_compile_options(${target} PRIVATE -Wshadow -Wconversion -Werror)
  endif()
endfunction()
