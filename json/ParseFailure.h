// Why and where a JSON text stopped parsing. ParseText answers only "no
// tree"; the run and the tool use this to say what was wrong.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace nettoyer {

enum class ParseFailureReason : std::uint8_t {
    None,                // the text parsed
    UnexpectedEnd,       // the text ended where more was due (empty text included)
    UnexpectedCharacter, // a byte that no rule takes at that place
    BadLiteral,          // t, f or n that do not begin true, false or null
    BadNumber,           // a sign, point or exponent letter without its digits
    NumberOutOfRange,    // beyond the extended range, or an exponent of 5000 or more
    UnterminatedString,  // no closing quote before the end of the text
    BadUnicodeEscape,    // \u without hexadecimal digits
    TooDeep,             // a container opened past the nesting limit
    OutOfMemory,         // an allocation failed while the tree was built
};

struct ParseFailure {
    ParseFailureReason reason = ParseFailureReason::None;
    // The byte, counted from 0 at the start of the text (byte-order mark
    // included), at which the rule that gave up stood.
    std::size_t offset = 0;

    bool operator==(const ParseFailure&) const = default;
};

// "nesting deeper than 512 levels at byte 4096", for messages; "nesting
// deeper than 512 levels", for a message that says the place its own way.
std::string describe(const ParseFailure& failure);
std::string describe(ParseFailureReason reason);

}  // namespace nettoyer
