#include <algorithm>
#include <string>
#include <string_view>

#include "cli/commandline/CommandErrors.h"
#include "cli/commandline/ExitStatus.h"
#include "cli/commands/Commands.h"
#include "platform/ShownText.h"
#include "platform/TextConversion.h"
#include "platform/tool/StandardStreams.h"
#include "profile/BrowserProgram.h"

namespace nettoyer::cli {
namespace {

// A value of a desktop entry is one line of UTF-8: a name that is not
// cannot be written into one.
void check_writable(const std::string& name) {
    const bool control = std::any_of(name.begin(), name.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
    });
    if (control || !well_formed_utf8(name)) {
        throw UsageError("--profile '" + shown_text(name) +
                         "': a desktop entry holds only names of UTF-8 text on one line");
    }
}

// `text` with each of `doubled` written twice.
std::string doubling(const std::string& text, std::string_view doubled) {
    std::string value;
    for (const char c : text) {
        if (doubled.find(c) != std::string_view::npos) value += c;
        value += c;
    }
    return value;
}

// `text` as a string value of a desktop entry takes it: '\' doubled.
std::string key_string(const std::string& text) { return doubling(text, "\\"); }

// A word of the Exec key: quoted where it holds a character the key
// reserves, '"', '`', '$' and '\' escaped within the quotes; '%' doubled,
// for it is no field code; then written as a string value.
std::string exec_word(const std::string& word) {
    std::string argument = word;
    if (word.find_first_of(" \t\"'\\><~|&;$*?#()`") != std::string::npos) {
        std::string quoted(1, '"');
        for (const char c : word) {
            if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
            quoted += c;
        }
        argument = quoted + '"';
    }
    return key_string(doubling(argument, "%"));
}

}  // namespace

int run_desktop_entry(const DesktopEntryOptions& options) {
    const std::string browser = options.browser.value_or("Firefox");
    if (options.profile) check_writable(*options.profile);
    const profile::Installation installation = profile::chosen_installation(browser);
    const profile::ProgramSearch search = profile::find_browser_program(installation);
    const std::u16string icon =
        search.found ? search.found->icon : std::u16string(profile::program_ways(installation).icon);
    std::string start = "nettoyer start";
    if (options.browser) start += " --browser " + exec_word(browser);
    if (options.profile) start += " --profile " + exec_word(*options.profile);
    const std::string shown = profile::installation_name(installation);
    std::string name = shown + " (pinned tabs only)";
    if (options.profile) name = shown + ", profile " + *options.profile + " (pinned tabs only)";
    write_standard_output("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=" + key_string(name) + "\n"
                          "GenericName=Web Browser\n"
                          "Comment=Start " + shown + " with only the pinned tabs of its last session\n"
                          "Icon=" + utf16_to_utf8(icon) + "\n"
                          "TryExec=nettoyer\n"
                          "Exec=" + start + " -- %u\n"
                          "Terminal=false\n"
                          "StartupNotify=true\n"
                          "Categories=Network;WebBrowser;\n"
                          "MimeType=text/html;application/xhtml+xml;x-scheme-handler/http;x-scheme-handler/https;\n");
    return kExitSuccess;
}

}  // namespace nettoyer::cli
