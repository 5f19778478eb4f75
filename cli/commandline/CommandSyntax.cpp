#include "cli/commandline/CommandSyntax.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cli/CommandErrors.h"
#include "cli/commandline/BackupNumber.h"
#include "cli/commandline/ByteCount.h"
#include "cli/commandline/CommandOptions.h"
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
CLI::Option* add_flag(CLI::App& app, const std::string& names, bool& given, const std::string& description) {
    CLI::Option* flag = app.add_flag(names, given, description);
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
CLI::Option* add_browser(CLI::App& app, std::optional<std::string>& browser, const std::string& description) {
    return app
        .add_option_function<std::string>(
            "--browser",
            [&browser](const std::string& name) {
                browser = std::string(chosen_name("--browser", name, profile::browser_choices()));
            },
            description)
        ->type_name("NAME");
}

// --profile NAME|DIR: a profile by its name or its folder.
CLI::Option* add_profile(CLI::App& app, std::optional<std::string>& profile, const std::string& description) {
    return app.add_option("--profile", profile, description)->type_name("NAME|DIR");
}

const std::string kOfTheProfile = "with --profile: a profile of that browser, or package of it (firefox-snap, ...)";

// The backup scheme --backup names.
BackupScheme backup_scheme(const std::string& name) {
    return chosen_name("--backup", name, {"simple", "numbered"}) == "simple" ? BackupScheme::Single
                                                                            : BackupScheme::Numbered;
}

// An option that takes a number of bytes (ByteCount.h), bound to `bytes`.
CLI::Option* add_byte_count(CLI::App& app, const std::string& name, std::optional<std::size_t>& bytes,
                            const std::string& description) {
    return app
        .add_option_function<std::string>(
            name,
            [name, &bytes](const std::string& text) {
                bytes = byte_count(text);
                if (!bytes) {
                    throw UsageError(name + " takes a number of bytes from 1 on, with K, M or G for 1024s, not '" +
                                     text + "'");
                }
            },
            description)
        ->type_name("N[K|M|G]");
}

// --keep N: how many backups are kept in all, FILE.bak among them.
CLI::Option* add_keep(CLI::App& app, std::function<void(std::uint64_t)> keep, const std::string& description) {
    return app
        .add_option_function<std::string>(
            "--keep",
            [keep = std::move(keep)](const std::string& text) {
                const std::optional<std::uint64_t> count = backup_number(text);
                if (!count) {
                    throw UsageError("--keep takes how many backups to keep, a number from 1 on, not '" +
                                     shown_text(text) + "'");
                }
                keep(*count);
            },
            description)
        ->type_name("N");
}

const std::string kMaxText = "read at most N bytes of text (K, M, G: 1024s; by default what mozLz4 can declare)";

// --backup=simple|numbered, bound to `backup`.
CLI::Option* add_backup(CLI::App& app, BackupScheme& backup, const std::string& description) {
    return app
        .add_option_function<std::string>(
            "--backup", [&backup](const std::string& name) { backup = backup_scheme(name); }, description)
        ->type_name("simple|numbered");
}

// CLI11 reads "-o=OUT" as the OUT "=OUT"; a user who typed it meant OUT.
void check_output(const std::string& out) {
    if (out.starts_with('=')) {
        throw UsageError("option '-o' takes OUT as the next word (or use --output=OUT), not '" + out + "'");
    }
}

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

// Every option is taken once but -q and -v, whose last one wins; CLI11,
// told to keep the last, counts them.
void check_given_once(const CLI::App& app, const CLI::Option& quiet, const CLI::Option& verbose) {
    for (const CLI::Option* option : app.get_options()) {
        if (option == &quiet || option == &verbose) continue;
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
        throw UsageError("takes no operand, not '" + shown_text(extra) + "'");
    }
}

// How much to say: the last -q or -v of the words wins, as with GNU's
// tools (an alias adds -v, the line typed ends with -q). CLI11 only
// counts them; one given in a cluster ("-qf") says it when it is alone.
Verbosity verbosity_of(std::span<const std::string_view> words, bool quiet, bool verbose) {
    std::optional<Verbosity> last;
    for (const std::string_view word : words) {
        if (word == "--") break;
        if (word == "-q" || word == "--quiet") last = Verbosity::Quiet;
        if (word == "-v" || word == "--verbose") last = Verbosity::Verbose;
    }
    return last.value_or(quiet ? Verbosity::Quiet : verbose ? Verbosity::Verbose : Verbosity::Normal);
}

}  // namespace

void bind_profiles(CLI::App& app, ProfilesOptions& options) {
    add_flag(app, "--names", options.names, "list only the profiles' names, one a line")
        ->excludes(add_flag(app, "--json", options.json, "all of it as one JSON object"));
    add_browser(app, options.browser, "only that browser's profiles, or that package's (firefox-snap, ...)");
}

void bind_clean(CLI::App& app, CleanOptions& options) {
    CLI::Option* files = app.add_option("FILE...", options.files);
    CLI::Option* in_place =
        add_flag(app, "--in-place", options.in_place, "replace the file, keeping the original as FILE.bak");
    add_flag(app, "-f,--force", options.force, "with --in-place: also replace a file that is no mozLz4 file")
        ->needs(in_place);
    add_backup(app, options.backup,
               "simple: replace FILE.bak (the default); numbered: first move it to FILE.bak.N, N one above the "
               "highest")
        ->needs(in_place);
    add_keep(app, [&options](std::uint64_t count) { options.keep = count; },
             "with --backup=numbered: keep N backups in all, FILE.bak among them")
        ->needs(app.get_option("--backup"));
    CLI::Option* profile =
        add_profile(app, options.profile, "clean the file the profile's browser reads next")->excludes(files);
    add_flag(app, "--all-session-files", options.all_session_files,
             "with --profile: every session file of the profile, the backups included")
        ->needs(profile);
    add_byte_count(app, "--max-size", options.max_size, kMaxText);
    add_browser(app, options.browser, kOfTheProfile)->needs(profile);
    CLI::Option* dry_run = add_flag(app, "-n,--dry-run", options.dry_run,
                                    "write nothing and take no lock; tell what a clean would keep and remove")
                               ->excludes(in_place);
    add_flag(app, "--json", options.json, "with --dry-run: all of it as one JSON object a line")->needs(dry_run);
    add_flag(app, "--unattended", options.unattended,
             "with --profile: nothing to clean now (no session yet, a browser holding it) is no failure")
        ->needs(profile)
        ->excludes(dry_run);
}

void bind_info(CLI::App& app, InfoOptions& options) {
    CLI::Option* files = app.add_option("FILE", options.files);
    CLI::Option* profile =
        add_profile(app, options.profile, "show the file the profile's browser reads next")->excludes(files);
    add_browser(app, options.browser, kOfTheProfile)->needs(profile);
    add_flag(app, "--json", options.json, "each session's windows and tabs as one JSON object a line");
    add_byte_count(app, "--max-size", options.max_size, kMaxText);
}

void bind_conversion(CLI::App& app, ConversionOptions& options) {
    app.add_option("FILE...", options.files);
    app.add_option("-o,--output", options.output, "write to OUT (- for standard output), which must not exist")
        ->type_name("OUT")
        ->check(CLI::Validator(
            [](const std::string& out) {
                check_output(out);
                return std::string();
            },
            ""));
    add_flag(app, "-f,--force", options.force, "replace an existing OUT (pack: also write to a terminal)");
}

void bind_unpack(CLI::App& app, ConversionOptions& options) {
    bind_conversion(app, options);
    add_byte_count(app, "--max-size", options.max_size, kMaxText);
}

void bind_json(CLI::App& app, JsonOptions& options) {
    app.add_option("FILE...", options.files);
    add_flag(app, "--compact", options.compact, "write each document on one line");
    add_flag(app, "--strict", options.strict, "refuse what strict JSON does not allow (a warning otherwise)");
    add_byte_count(app, "--max-size", options.max_size,
                   "read at most N bytes of each text (K, M, G: 1024s; by default what mozLz4 can declare)");
}

void bind_restore(CLI::App& app, RestoreOptions& options) {
    CLI::Option* file = app.add_option("FILE", options.files);
    add_profile(app, options.profile, "restore the file the profile's browser reads next")->excludes(file);
    add_browser(app, options.browser, kOfTheProfile)->needs(app.get_option("--profile"));
    CLI::Option* from = app
                            .add_option_function<std::string>(
                                "--from",
                                [&options](const std::string& text) {
                                    options.from = backup_number(text);
                                    if (!options.from) {
                                        throw UsageError("--from takes the N of a FILE.bak.N, a number from 1 on, "
                                                         "not '" + shown_text(text) + "'");
                                    }
                                },
                                "restore from FILE.bak.N rather than FILE.bak")
                            ->type_name("N");
    CLI::Option* list =
        add_flag(app, "--list", options.list, "restore nothing: list each backup, newest first")->excludes(from);
    add_flag(app, "--json", options.json, "with --list: all of it as one JSON object")->needs(list);
}

void bind_start(CLI::App& app, StartOptions& options) {
    add_profile(app, options.profile, "the profile to clean and start (by default the installation's default)");
    add_browser(app, options.browser, "the browser, or package of it, whose profile and program to take");
    app.add_option("--program", options.program, "start this program (in PATH) rather than the installation's own")
        ->type_name("NAME|PATH");
    add_backup(app, options.backup, "what becomes of the earlier backup, as for clean (here numbered by default)");
    add_keep(app, [&options](std::uint64_t count) { options.keep = count; },
             "with --backup=numbered: keep N backups in all (by default 5)");
    app.add_option("BROWSER-ARGUMENTS", options.browser_arguments);
}

void bind_desktop_entry(CLI::App& app, DesktopEntryOptions& options) {
    add_browser(app, options.browser, "the browser, or package of it, whose icon and name the entry takes");
    add_profile(app, options.profile, "the profile the entry starts")->type_name("NAME");
}

namespace {

// A command's words as CLI11 reads them: the tool, with the command as its
// one subcommand, which takes -h, -q and -v besides its own options.
struct CommandLine {
    CLI::App tool;
    CLI::App* app = nullptr;
    bool quiet = false;
    bool verbose = false;
    CLI::Option* quiet_flag = nullptr;
    CLI::Option* verbose_flag = nullptr;
    std::function<int()> run;

    explicit CommandLine(const Command& command) {
        tool.set_help_flag();
        app = tool.add_subcommand(std::string(command.name));
        app->set_help_flag("-h,--help", "show this help and exit");
        app->allow_extras();  // an unknown option is named below
        app->option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
        quiet_flag = add_flag(*app, "-q,--quiet", quiet, "say nothing but errors");
        verbose_flag = add_flag(*app, "-v,--verbose", verbose, "also say what is normal (the last -q or -v wins)");
        run = command.declare(*app);
    }
};

// "-o, --output=OUT": the option's names, as the help lists them, and the
// value it takes, as its usage writes it.
std::string listed_names(const CLI::Option& option) {
    std::string names = option.get_name(false, true);
    for (std::size_t comma = names.find(','); comma != std::string::npos; comma = names.find(',', comma + 2)) {
        names.insert(comma + 1, " ");
    }
    if (option.get_type_name().empty()) return names;  // a flag
    return names + (option.get_lnames().empty() ? " " : "=") + option.get_type_name();
}

}  // namespace

std::vector<OptionHelp> option_help(const Command& command) {
    const CommandLine line(command);
    std::vector<OptionHelp> own;
    std::vector<OptionHelp> every;  // those every command takes, listed last
    for (const CLI::Option* option : line.app->get_options()) {
        if (option->get_positional()) continue;
        const bool common = option == line.quiet_flag || option == line.verbose_flag || option == line.app->get_help_ptr();
        (common ? every : own).push_back({listed_names(*option), option->get_description()});
    }
    own.insert(own.end(), every.begin(), every.end());
    return own;
}

ParsedCommand parse_command(const Command& command, std::span<const std::string_view> words) {
    CommandLine line(command);
    CLI::App& tool = line.tool;
    CLI::App& app = *line.app;
    std::function<int()> run = std::move(line.run);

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
    check_given_once(app, *line.quiet_flag, *line.verbose_flag);
    check_left_over(app);
    return {false, std::move(run), verbosity_of(words, line.quiet, line.verbose)};
}

}  // namespace nettoyer::cli
