// Numbers as the library's messages show them, so that a limit is shown
// from its constant: "5,242,880". The tool's own sentences write plain
// digits (cli/reports/TextLayout.h).
#pragma once

#include <cstdint>
#include <string>

namespace nettoyer {

// `number` in decimal with commas between groups of three digits:
// "61,440", "-1,000", "7", whatever the process's locale.
std::string grouped_number(std::int64_t number);

}  // namespace nettoyer
