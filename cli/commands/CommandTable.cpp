#include <functional>
#include <memory>

#include "cli/commandline/CommandSyntax.h"
#include "cli/commands/Commands.h"

namespace nettoyer::cli {
namespace {

// The command's struct, bound by `bind`, lives as long as the work that
// `run` does on it.
template <typename Options, void (*bind)(CLI::App&, Options&), int (*run)(const Options&)>
std::function<int()> declare(CLI::App& app) {
    auto options = std::make_shared<Options>();
    bind(app, *options);
    return [options] { return run(*options); };
}

const Command kCommands[] = {
    {"profiles", "profiles [--names|--json] [--browser NAME]",
     "list the profiles of every browser and place that keeps them (Firefox, its Snap, Flatpak and Microsoft "
     "Store packages, LibreWolf, Waterfox, Floorp), grouped by browser and place: folder, default, lock, and each "
     "session file with its size, age and counts; --names lists only their names, --json all of it as one JSON "
     "object; --browser NAME only that browser's, or that package's",
     declare<ProfilesOptions, bind_profiles, run_profiles>},
    {"clean",
     "clean [--in-place [--force] [--backup=simple|numbered [--keep N]]] [--dry-run [--json]] [--max-size N[K|M|G]] "
     "FILE... | clean --profile NAME|DIR [--browser NAME] [--in-place [--force] [--backup=simple|numbered [--keep N]]] "
     "[--dry-run [--json]] [--all-session-files] [--max-size N[K|M|G]] [--unattended]",
     "clean each session file into three files beside it, or the one the profile's browser reads next (every one "
     "with --all-session-files); in place or of a profile it keeps what the browser reads back (saved groups, "
     "cookies, each window's place, the crash count, the pinned tabs in order), the three files beside a FILE what the "
     "library keeps; --in-place replaces it, keeping the original as FILE.bak (a profile's own session file: in its "
     "sessionstore-backups/), which replaces an "
     "earlier FILE.bak (--backup=numbered first moves that one to FILE.bak.N, N one above the highest there, so "
     "FILE.bak.1 is the oldest; --keep N then removes the oldest beyond N backups in all); a backup is never made "
     "twice of the same bytes; a session with nothing to remove is left as it is, FILE.bak too (--force: also "
     "replace a file that is no mozLz4 file); a session beside Zen's zen-sessions.jsonlz4 is refused; a clean that "
     "fails leaves a profile's folder as it was; at most "
     "--max-size bytes of text (by default any a mozLz4 container can declare); --dry-run (-n) writes nothing and takes no lock, "
     "even while a browser runs, and tells what a clean would keep and remove (-v: also the titles of the tabs it "
     "would remove; --json: all of it as one JSON object a line); --unattended, for a login unit or a script: a "
     "profile with no session file yet, or one a browser holds, is said in one line and ends with 0, as there is "
     "nothing to clean now",
     declare<CleanOptions, bind_clean, run_clean>},
    {"info",
     "info [--json] [--max-size N[K|M|G]] FILE... | "
     "info --profile NAME|DIR [--browser NAME] [--json] [--max-size N[K|M|G]]",
     "show each session's windows, tabs (pinned ones marked) and closed windows and tabs; --json: its windows and "
     "tabs as one JSON object a line; writes nothing",
     declare<InfoOptions, bind_info, run_info>},
    {"unpack", "unpack [--max-size N[K|M|G]] [FILE...] [-o OUT [-f]]",
     "write the bytes inside each mozLz4 file (to standard output by default); -o OUT, for one FILE, refuses an "
     "existing OUT unless -f",
     declare<ConversionOptions, bind_unpack, run_unpack>},
    {"pack", "pack [FILE] [-o OUT] [-f]",
     "write a file packed as mozLz4 (to standard output by default, but not to a terminal unless -f); -o OUT "
     "refuses an existing OUT unless -f",
     declare<ConversionOptions, bind_conversion, run_pack>},
    {"json", "json [--compact] [--strict] [--max-size N[K|M|G]] [FILE...]",
     "parse the JSON documents of each text, one after another as jq reads them, as the library does and print "
     "each indented (or compact), lines ended as this system ends them, numbers with at most 15 significant "
     "digits; what strict JSON does not allow (trailing commas, ...) but the library reads is a warning, which "
     "--strict makes an error; at most "
     "--max-size bytes (by default the most a mozLz4 container can declare)",
     declare<JsonOptions, bind_json, run_json>},
    {"restore",
     "restore [--from N|--list [--json]] FILE | restore --profile NAME|DIR [--browser NAME] [--from N|--list "
     "[--json]]",
     "take the last in-place clean back: FILE.bak (FILE.bak.N with --from N) becomes FILE again, or the file the "
     "profile's browser reads next, and what FILE held becomes FILE.bak (or FILE.bak.N), so that a second restore "
     "undoes the first; the two names are swapped in one step where the system can; refused while a browser holds "
     "the profile; --list restores nothing but shows each backup, newest first: its N, date, size, windows, tabs "
     "and pinned tabs (--json: as one JSON object)",
     declare<RestoreOptions, bind_restore, run_restore>},
    {"start",
     "start [--profile NAME|DIR] [--browser NAME] [--program NAME|PATH] [--backup=simple|numbered] [--keep N] "
     "[-- BROWSER-ARGUMENTS...]",
     "clean in place the session the profile's browser reads next, by the rules of a profile's clean, then start the "
     "browser on that profile with BROWSER-ARGUMENTS; without --profile the default profile of the browser's "
     "installation; a browser that holds the profile gets no clean but the start all the same, and so does a "
     "session whose clean fails (said in one line); with no profiles.ini, no such profile or no session file yet "
     "nothing is cleaned and the browser started, which makes its profile (-v says why); the backups are numbered, "
     "the last --keep N (5) kept; the program is the installation's own (on PATH, its Snap's "
     "or Flatpak's launcher; on Windows the one it registers, in Program Files, or the Store's alias), or "
     "--program NAME|PATH, a bare NAME looked up in PATH (the system's default search path when it is unset); "
     "--browser firefox-esr is Debian's; on POSIX the tool becomes the browser, which gives the exit status; on Windows it starts "
     "the browser and ends with 0; 1 when no program is found, nothing cleaned",
     declare<StartOptions, bind_start, run_start>},
    {"desktop-entry", "desktop-entry [--browser NAME] [--profile NAME]",
     "print a desktop entry, \"Firefox ESR (pinned tabs only)\" and so on, with the installation's own icon and "
     "window class (the one whose own desktop entry is installed, for a browser that goes by several), that runs "
     "'nettoyer start' with these options and the link it is given; put it in ~/.local/share/applications/",
     declare<DesktopEntryOptions, bind_desktop_entry, run_desktop_entry>},
};

}  // namespace

std::span<const Command> tool_commands() { return kCommands; }

}  // namespace nettoyer::cli
