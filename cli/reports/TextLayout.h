// How the tool lays out what it reports: numbers, ages, and text fitted to
// one line of a terminal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace nettoyer::cli {

// `number` in decimal, plain digits in every locale ("19978"), as ls, df
// and du show sizes unless asked to group them: a sentence of English
// words keeps the same digits for a person under any locale and for a
// script that reads them.
std::string shown_number(std::int64_t number);

// How long ago something happened `seconds` ago, in the largest whole
// unit: "just now", "45 seconds", "1 minute", "3 hours", "12 days"; a time
// in the future is "just now".
std::string age_text(std::int64_t seconds);

// The moment `seconds` after 1970-01-01 00:00 UTC as "2026-12-25 23:40
// UTC", to the minute, whatever the time zone or the locale.
std::string utc_time_text(std::int64_t seconds);

// `text` broken at spaces into lines of at most `width` bytes where its
// words allow, each starting with `indent` and ended by '\n'.
std::string wrapped(std::string_view text, std::size_t width, std::string_view indent);

// `text` with the list it may carry (ShownText.h, kListItem) one item a
// line, each starting with `indent`: for a report, where the printer of
// messages does not lay it out.
std::string list_lines(std::string_view text, std::string_view indent);

// `text` as UTF-8 on one line, through the neutraliser (ShownText.h): its
// controls escaped; a text of more than `max_characters` characters (code points) is cut to
// `max_characters` - 3 of them followed by "...". A `max_characters` below
// 4 is taken as 4.
std::string one_line(std::u16string_view text, std::size_t max_characters);

// "1 window", "3 windows", "1024 tabs": `count` and `noun`
// with an "s" for any count but one.
std::string counted(std::int64_t count, const std::string& noun);

}  // namespace nettoyer::cli
