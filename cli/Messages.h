// The tool's lines on standard error: each one line, after the tool's name.
#pragma once

#include <string_view>

namespace nettoyer::cli {

// Writes "nettoyer: " and `message` as one line on standard error.
void print_error(std::string_view message);
// Writes "nettoyer: warning: " and `message` as one line on standard error.
void print_warning(std::string_view message);

}  // namespace nettoyer::cli
