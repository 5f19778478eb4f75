#include "cli/reports/TextLayout.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "platform/ShownText.h"
#include "platform/TextConversion.h"

namespace nettoyer::cli {
namespace {

constexpr std::string_view kCut = "...";

// The number of code units that the first `characters` characters of
// `text` take; a surrogate pair is one character.
std::size_t units_of_characters(std::u16string_view text, std::size_t characters) {
    std::size_t units = 0;
    for (; characters > 0 && units < text.size(); --characters) {
        const bool pair = is_high_surrogate(text[units]) && units + 1 < text.size() && is_low_surrogate(text[units + 1]);
        units += pair ? 2 : 1;
    }
    return units;
}

// `value` in decimal, at least `width` characters, the sign included,
// padded with zeros after the sign.
std::string zero_padded(std::int64_t value, std::size_t width) {
    std::string digits = std::to_string(std::llabs(value));
    const std::size_t sign = value < 0 ? 1 : 0;
    if (digits.size() + sign < width) digits.insert(0, width - sign - digits.size(), '0');
    return (sign != 0 ? "-" : "") + digits;
}

}  // namespace

std::string shown_number(std::int64_t number) { return std::to_string(number); }

std::string age_text(std::int64_t seconds) {
    static constexpr struct {
        std::int64_t length;
        const char* name;
    } kUnits[] = {{86400, "day"}, {3600, "hour"}, {60, "minute"}, {1, "second"}};
    if (seconds <= 0) return "just now";
    for (const auto& unit : kUnits) {
        if (seconds < unit.length) continue;
        const std::int64_t count = seconds / unit.length;
        return shown_number(count) + " " + unit.name + (count == 1 ? "" : "s");
    }
    return "just now";
}

std::string utc_time_text(std::int64_t seconds) {
    using namespace std::chrono;
    const sys_seconds moment{std::chrono::seconds(seconds)};
    const sys_days day = floor<days>(moment);
    const year_month_day date(day);
    const hh_mm_ss clock(floor<minutes>(moment - day));
    return zero_padded(static_cast<int>(date.year()), 4) + "-" + zero_padded(static_cast<unsigned>(date.month()), 2) +
           "-" + zero_padded(static_cast<unsigned>(date.day()), 2) + " " + zero_padded(clock.hours().count(), 2) +
           ":" + zero_padded(clock.minutes().count(), 2) + " UTC";
}

std::string list_lines(std::string_view text, std::string_view indent) {
    std::string lines;
    for (const char c : text) {
        if (c != kListItem) lines += c;
        else lines.append("\n").append(indent);
    }
    return lines;
}

std::string wrapped(std::string_view text, std::size_t width, std::string_view indent) {
    std::string out;
    std::string line(indent);
    while (!text.empty()) {
        const std::size_t space = text.find(' ');
        const std::string_view word = text.substr(0, space);
        text.remove_prefix(space == std::string_view::npos ? text.size() : space + 1);
        if (line.size() > indent.size() && line.size() + 1 + word.size() > width) {
            out += line + '\n';
            line = indent;
        }
        line += (line.size() > indent.size() ? " " : "");
        line += word;
    }
    return out + line + '\n';
}

std::string one_line(std::u16string_view text, std::size_t max_characters) {
    max_characters = std::max<std::size_t>(max_characters, kCut.size() + 1);
    const bool cut = units_of_characters(text, max_characters) < text.size();
    std::string line = shown_path(text.substr(0, cut ? units_of_characters(text, max_characters - kCut.size()) : text.size()));
    if (cut) line += kCut;
    return line;
}

std::string counted(std::int64_t count, const std::string& noun) {
    return shown_number(count) + " " + noun + (count == 1 ? "" : "s");
}

}  // namespace nettoyer::cli
