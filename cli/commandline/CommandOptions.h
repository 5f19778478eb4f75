// What each command's command line says, as CommandSyntax.cpp binds it:
// one struct per command, its operands and options as typed values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace nettoyer::cli {

// What becomes of an earlier FILE.bak when an in-place clean makes a new
// one (--backup=simple|numbered).
enum class BackupScheme {
    Single,    // an earlier FILE.bak is replaced
    Numbered,  // an earlier FILE.bak is kept as FILE.bak.N first
};

struct ProfilesOptions {
    bool names = false;                  // --names
    bool json = false;                   // --json
    std::optional<std::string> browser;  // --browser NAME, as the places name it
};

struct CleanOptions {
    std::vector<std::string> files;
    std::optional<std::string> profile;  // --profile NAME|DIR
    std::optional<std::string> browser;  // --browser NAME, as the places name it
    bool in_place = false;               // --in-place
    bool force = false;                  // -f, --force
    bool all_session_files = false;      // --all-session-files
    bool unattended = false;             // --unattended: nothing to clean now is no failure
    BackupScheme backup = BackupScheme::Single;  // --backup=simple|numbered
    std::optional<std::uint64_t> keep;           // --keep N: backups kept in all (with --backup=numbered)
    std::optional<std::size_t> max_size;         // --max-size N[K|M|G]
    bool dry_run = false;                        // -n, --dry-run
    bool json = false;                           // --json (with --dry-run)
};

struct InfoOptions {
    std::vector<std::string> files;
    std::optional<std::string> profile;  // --profile NAME|DIR
    bool json = false;                   // --json
    std::optional<std::size_t> max_size;  // --max-size N[K|M|G]
    std::optional<std::string> browser;  // --browser NAME, as the places name it
};

// unpack and pack.
struct ConversionOptions {
    std::vector<std::string> files;
    std::optional<std::string> output;  // -o OUT, --output=OUT
    bool force = false;                 // -f, --force: replace an existing OUT, write a container to a terminal
    std::optional<std::size_t> max_size;  // --max-size N[K|M|G] (unpack)
};

struct JsonOptions {
    std::vector<std::string> files;
    bool compact = false;                 // --compact
    bool strict = false;                  // --strict
    std::optional<std::size_t> max_size;  // --max-size N[K|M|G]
};

struct RestoreOptions {
    std::vector<std::string> files;      // at most one FILE
    std::optional<std::string> profile;  // --profile NAME|DIR
    std::optional<std::string> browser;  // --browser NAME, as the places name it
    std::optional<std::uint64_t> from;   // --from N: FILE.bak.N rather than FILE.bak
    bool list = false;                   // --list: show the backups instead
    bool json = false;                   // --json (with --list)
};

// How many backups a start keeps unless told otherwise: a week of
// starts, at one or two a day, leaves the sessions of its last few.
constexpr std::uint64_t kStartKeeps = 5;

struct StartOptions {
    std::optional<std::string> profile;  // --profile NAME|DIR
    std::optional<std::string> browser;  // --browser NAME, as the places name it
    std::optional<std::string> program;  // --program NAME|PATH
    BackupScheme backup = BackupScheme::Numbered;  // --backup=simple|numbered
    std::optional<std::uint64_t> keep;             // --keep N: backups kept in all, kStartKeeps unless given
    std::vector<std::string> browser_arguments;  // after --
};

struct DesktopEntryOptions {
    std::optional<std::string> browser;  // --browser NAME, as the places name it
    std::optional<std::string> profile;  // --profile NAME
};

}  // namespace nettoyer::cli
