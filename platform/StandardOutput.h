// The library's only output besides its files: one diagnostic line on the
// host process's standard output.
#pragma once

#include <string_view>

namespace nettoyer {

// Writes `utf8_text` followed by CR LF to standard output as narrow text:
// on Windows in the console's output code page when standard output is a
// console and in the ANSI code page otherwise; on POSIX as UTF-8. Raises
// InOutError when the process has no usable standard output (no handle,
// or a handle of unknown type) or the write fails.
// While a WithheldDiagnostics lives, that line is not written: it returns
// as if it had been.
void write_diagnostic_line(std::string_view utf8_text);

// Keeps the diagnostic line off standard output on this thread while it
// lives, for a caller that tells the line's cause in its own words from
// what the container routines report (the tool). Scopes nest.
class WithheldDiagnostics {
public:
    WithheldDiagnostics();
    ~WithheldDiagnostics();
    WithheldDiagnostics(const WithheldDiagnostics&) = delete;
    WithheldDiagnostics& operator=(const WithheldDiagnostics&) = delete;
};

// Whether a WithheldDiagnostics lives on this thread.
bool diagnostics_withheld() noexcept;

}  // namespace nettoyer
