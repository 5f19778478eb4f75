// The tool's exit statuses.
#pragma once

namespace nettoyer::cli {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;  // the work failed
inline constexpr int kExitUsage = 2;    // the command line is wrong

}  // namespace nettoyer::cli
