/*
 * Narrows number_of to usable backup numbers: its 0, which also stands for non-digits, becomes
 * nothing.
 */
#include "cli/commandline/BackupNumber.h"

namespace nettoyer::cli {

std::optional<std::uint64_t> backup_number(std::string_view digits) {
    const std::optional<std::uint64_t> number = number_of(digits);
    if (!number || *number == 0) return std::nullopt;
    return number;
}

}  // namespace nettoyer::cli
