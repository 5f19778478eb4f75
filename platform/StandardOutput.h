// The library's only output besides its files: the container's diagnostic
// line on the host process's standard output, which the export writes.
#pragma once

#include <string_view>

namespace nettoyer {

// Writes `utf8_text` followed by CR LF to standard output as narrow text:
// on Windows in the console's output code page when standard output is a
// console and in the ANSI code page otherwise; on POSIX as UTF-8. Raises
// InOutError when the process has no usable standard output (no handle,
// or a handle of unknown type) or the write fails.
void write_diagnostic_line(std::string_view utf8_text);

}  // namespace nettoyer
