#include "cli/commandline/CommandSyntax.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cli/commandline/ByteCount.h"
#include "cli/commandline/CommandErrors.h"
#include "cli/commandline/CommandOptions.h"
#include "cli/commands/Commands.h"
#include "cli/sessions/NumberedBackups.h"
#include "json/JsonStreamed.h"
#include "platform/ShownText.h"
#include "profile/ProfilePlaces.h"

namespace nettoyer::cli {
namespace {

bool is_option(std::string_view word) { return word.size() > 1 && word.front() == '-'; }

// How messages about one option name it: by its one-letter name where it
// has one ("-o" for "-o, --output"), as CLI11 lists those first.
std::string shown_option(const CLI::Option& option) {
    const std::string names = option.get_name(false, true);
    return names.substr(0, names.find(','));
}

// A flag bound to `given`, `names` as CLI11 takes them ("-f,--force").
// CLI11 would take "--flag=VALUE" as setting the flag to VALUE; the tool's
// flags take none.
CLI::Option* add_flag(CLI::App& app, const std::string& names, bool& given) {
    CLI::Option* flag = app.add_flag(names, given);
    const auto no_value = [name = shown_option(*flag)](const std::string& value) -> std::string {
        if (value != "true") throw UsageError("option '" + name + "' takes no value");
        return {};
    };
    return flag->check(CLI::Validator(no_value, ""));
}

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool same_ignoring_case(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return ascii_lower(x) == ascii_lower(y); });
}

// The one of `names` that `option` was given as `given`. Every option that
// takes one of a few names takes it in any ASCII case, as such a name is a
// word and never a file's: the one rule for all of them.
std::string_view chosen_name(const std::string& option, std::string_view given, const std::vector<std::string_view>& names) {
    for (const std::string_view name : names) {
        if (same_ignoring_case(name, given)) return name;
    }
    std::string listed;
    for (std::size_t i = 0; i < names.size(); ++i) {
        listed += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + std::string(names[i]);
    }
    throw UsageError(option + " takes " + listed + ", not '" + shown_text(given) + "'");
}

// --browser NAME: a browser of the places, or one package of it.
CLI::Option* add_browser(CLI::App& app, std::optional<std::string>& browser) {
    return app.add_option_function<std::string>("--browser", [&browser](const std::string& name) {
        browser = std::string(chosen_name("--browser", name, profile::browser_choices()));
    });
}

void bind_profiles(CLI::App& app, ProfilesOptions& options) {
    add_flag(app, "--names", options.names)->excludes(add_flag(app, "--json", options.json));
    add_browser(app, options.browser);
}

// The backup scheme --backup names.
BackupScheme backup_scheme(const std::string& name) {
    return chosen_name("--backup", name, {"simple", "numbered"}) == "simple" ? BackupScheme::Single
                                                                            : BackupScheme::Numbered;
}

// An option that takes a number of bytes (ByteCount.h), bound to `bytes`.
CLI::Option* add_byte_count(CLI::App& app, const std::string& name, std::optional<std::size_t>& bytes) {
    return app.add_option_function<std::string>(name, [name, &bytes](const std::string& text) {
        bytes = byte_count(text);
        if (!bytes) {
            throw UsageError(name + " takes a number of bytes from 1 on, with K, M or G for 1024s, not '" + text + "'");
        }
    });
}

// --keep N: how many backups are kept in all, FILE.bak among them.
CLI::Option* add_keep(CLI::App& app, std::function<void(std::uint64_t)> keep) {
    return app.add_option_function<std::string>("--keep", [keep = std::move(keep)](const std::string& text) {
        const std::optional<std::uint64_t> count = backup_number(text);
        if (!count) {
            throw UsageError("--keep takes how many backups to keep, a number from 1 on, not '" + shown_text(text) + "'");
        }
        keep(*count);
    });
}

void bind_clean(CLI::App& app, CleanOptions& options) {
    CLI::Option* files = app.add_option("FILE...", options.files);
    CLI::Option* in_place = add_flag(app, "--in-place", options.in_place);
    add_flag(app, "-f,--force", options.force)->needs(in_place);
    app.add_option_function<std::string>("--backup", [&options](const std::string& name) {
           options.backup = backup_scheme(name);
       })->needs(in_place);
    add_keep(app, [&options](std::uint64_t count) { options.keep = count; })->needs(app.get_option("--backup"));
    CLI::Option* profile = app.add_option("--profile", options.profile)->excludes(files);
    add_flag(app, "--all-session-files", options.all_session_files)->needs(profile);
    add_byte_count(app, "--max-size", options.max_size);
    add_browser(app, options.browser)->needs(profile);
    CLI::Option* dry_run = add_flag(app, "-n,--dry-run", options.dry_run)->excludes(in_place);
    add_flag(app, "--json", options.json)->needs(dry_run);
    add_flag(app, "--unattended", options.unattended)->needs(profile)->excludes(dry_run);
}

void bind_info(CLI::App& app, InfoOptions& options) {
    CLI::Option* files = app.add_option("FILE", options.files);
    CLI::Option* profile = app.add_option("--profile", options.profile)->excludes(files);
    add_browser(app, options.browser)->needs(profile);
    add_flag(app, "--json", options.json);
    add_byte_count(app, "--max-size", options.max_size);
}

// CLI11 reads "-o=OUT" as the OUT "=OUT"; a user who typed it meant OUT.
void check_output(const std::string& out) {
    if (out.starts_with('=')) {
        throw UsageError("option '-o' takes OUT as the next word (or use --output=OUT), not '" + out + "'");
    }
}

void bind_conversion(CLI::App& app, ConversionOptions& options) {
    app.add_option("FILE...", options.files);
    app.add_option("-o,--output", options.output)->check(CLI::Validator(
        [](const std::string& out) {
            check_output(out);
            return std::string();
        },
        ""));
    add_flag(app, "-f,--force", options.force);
}

void bind_unpack(CLI::App& app, ConversionOptions& options) {
    bind_conversion(app, options);
    add_byte_count(app, "--max-size", options.max_size);
}

void bind_json(CLI::App& app, JsonOptions& options) {
    app.add_option("FILE...", options.files);
    add_flag(app, "--compact", options.compact);
    add_flag(app, "--strict", options.strict);
    add_byte_count(app, "--max-size", options.max_size);
}

void bind_restore(CLI::App& app, RestoreOptions& options) {
    CLI::Option* file = app.add_option("FILE", options.files);
    app.add_option("--profile", options.profile)->excludes(file);
    add_browser(app, options.browser)->needs(app.get_option("--profile"));
    CLI::Option* from = app.add_option_function<std::string>("--from", [&options](const std::string& text) {
        options.from = backup_number(text);
        if (!options.from) {
            throw UsageError("--from takes the N of a FILE.bak.N, a number from 1 on, not '" + shown_text(text) + "'");
        }
    });
    CLI::Option* list = add_flag(app, "--list", options.list)->excludes(from);
    add_flag(app, "--json", options.json)->needs(list);
}

void bind_start(CLI::App& app, StartOptions& options) {
    app.add_option("--profile", options.profile);
    add_browser(app, options.browser);
    app.add_option("--program", options.program);
    app.add_option_function<std::string>("--backup", [&options](const std::string& name) {
        options.backup = backup_scheme(name);
    });
    add_keep(app, [&options](std::uint64_t count) { options.keep = count; });
    app.add_option("BROWSER-ARGUMENTS", options.browser_arguments);
}

void bind_desktop_entry(CLI::App& app, DesktopEntryOptions& options) {
    add_browser(app, options.browser);
    app.add_option("--profile", options.profile);
}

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

// CLI11 found an option without one it needs, or with one it excludes; the
// relation is worded from the options' own declarations.
std::string broken_relation(const CLI::App& app) {
    for (const CLI::Option* option : app.get_options()) {
        if (option->count() == 0) continue;
        for (const CLI::Option* needed : option->get_needs()) {
            if (needed->count() == 0) return option->get_name() + " needs " + needed->get_name();
        }
        for (const CLI::Option* excluded : option->get_excludes()) {
            if (excluded->count() > 0) return "give " + option->get_name() + " or " + excluded->get_name() + ", not both";
        }
    }
    return "options that do not go together";
}

// Every option is taken once; CLI11, told to keep the last, counts them.
void check_given_once(const CLI::App& app) {
    for (const CLI::Option* option : app.get_options()) {
        if (!option->get_positional() && option->count() > 1) {
            throw UsageError("option '" + shown_option(*option) + "' given twice");
        }
    }
}

// What CLI11 left over: an option the command does not accept, or an
// operand of a command that takes none.
void check_left_over(const CLI::App& app) {
    for (const std::string& extra : app.remaining()) {
        if (extra == "--") continue;
        if (is_option(extra)) throw UsageError("unknown option '" + extra.substr(0, extra.find('=')) + "'");
        throw UsageError("takes no operand");
    }
}

}  // namespace

std::span<const Command> tool_commands() { return kCommands; }

ParsedCommand parse_command(const Command& command, std::span<const std::string_view> words) {
    CLI::App tool;
    tool.set_help_flag();
    CLI::App& app = *tool.add_subcommand(std::string(command.name));
    app.set_help_flag("-h,--help");
    app.allow_extras();  // an unknown option is named below
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    bool quiet = false;
    bool verbose = false;
    add_flag(app, "-q,--quiet", quiet)->excludes(add_flag(app, "-v,--verbose", verbose));
    std::function<int()> run = command.declare(app);

    std::vector<std::string> reversed(words.rbegin(), words.rend());  // the order CLI11 takes them in
    reversed.emplace_back(command.name);
    try {
        tool.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        return {true, {}};
    } catch (const CLI::RequiresError&) {
        throw UsageError(broken_relation(app));
    } catch (const CLI::ExcludesError&) {
        throw UsageError(broken_relation(app));
    } catch (const CLI::ArgumentMismatch& e) {
        const std::string what = e.what();  // "--OPTION: ...", CLI11's only word of which option it was
        const CLI::Option* option = app.get_option_no_throw(what.substr(0, what.find(':')));
        throw UsageError("option '" + (option ? shown_option(*option) : what) + "' needs a value");
    } catch (const CLI::ParseError& e) {
        throw UsageError(e.what());
    }
    check_given_once(app);
    check_left_over(app);
    return {false, std::move(run), quiet ? Verbosity::Quiet : verbose ? Verbosity::Verbose : Verbosity::Normal};
}

}  // namespace nettoyer::cli
