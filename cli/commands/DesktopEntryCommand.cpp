#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "cli/CommandErrors.h"
#include "cli/commandline/ExitStatus.h"
#include "cli/commands/Commands.h"
#include "platform/ShownText.h"
#include "platform/TextConversion.h"
#include "platform/tool/StandardStreams.h"
#include "profile/ProfilePlaces.h"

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

// An argument of the Exec key, which a launcher reads back as one word
// whatever it holds, the empty word included: always quoted, '"', '`',
// '$' and '\' escaped within the quotes, '%' doubled, for it is no field
// code; then written as a string value.
std::string exec_argument(const std::string& word) {
    std::string quoted(1, '"');
    for (const char c : word) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return key_string(doubling(quoted + '"', "%"));
}

// "Firefox ESR, profile work (Flatpak, pinned tabs only)": what the entry
// is called in the desktop's menus, beside the installation's own.
std::string entry_name(const profile::DesktopLook& look, const std::optional<std::string>& profile) {
    std::string name(look.title);
    if (profile) name += ", profile " + *profile;
    name += " (";
    if (!look.note.empty()) name += std::string(look.note) + ", ";
    return name + "pinned tabs only)";
}

}  // namespace

// The option's value is one word with the option ("--profile=-x"), so
// that a name which starts with '-' is still taken as the name.
int run_desktop_entry(const DesktopEntryOptions& options) {
    const std::string browser = options.browser.value_or("Firefox");
    if (options.profile) check_writable(*options.profile);
    const profile::DesktopLook look = profile::desktop_look(profile::chosen_installation(browser));
    std::string start = "nettoyer start";
    if (options.browser) start += " " + exec_argument("--browser=" + browser);
    if (options.profile) start += " " + exec_argument("--profile=" + *options.profile);
    const std::string shown =
        std::string(look.title) + (look.note.empty() ? "" : " (" + std::string(look.note) + ")");
    write_standard_output("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=" + key_string(entry_name(look, options.profile)) + "\n"
                          "GenericName=Web Browser\n"
                          "Comment=Start " + shown + " with only the pinned tabs of its last session\n"
                          "Icon=" + key_string(utf16_to_utf8(look.icon)) + "\n"
                          "StartupWMClass=" + utf16_to_utf8(look.window_class) + "\n"
                          "TryExec=nettoyer\n"
                          "Exec=" + start + " -- %u\n"
                          "Terminal=false\n"
                          "StartupNotify=true\n"
                          "Categories=Network;WebBrowser;\n"
                          "MimeType=text/html;application/xhtml+xml;x-scheme-handler/http;x-scheme-handler/https;\n");
    return kExitSuccess;
}

}  // namespace nettoyer::cli
