# CLI11, the header-only command-line parser of the tool: Debian's
# libcli11-dev. A cross build, whose compiler must not see the host's
# /usr/include, points CLI11_INCLUDE_DIR at a folder holding CLI/ alone.
find_path(CLI11_INCLUDE_DIR CLI/CLI.hpp)
if(NOT CLI11_INCLUDE_DIR)
  message(FATAL_ERROR "CLI11 not found: install libcli11-dev, or set CLI11_INCLUDE_DIR to a folder holding CLI/CLI.hpp")
endif()
add_library(nettoyer_cli11 INTERFACE)
target_include_directories(nettoyer_cli11 SYSTEM INTERFACE ${CLI11_INCLUDE_DIR})
