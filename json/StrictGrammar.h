// The strict reading of a JSON text, RFC 8259's grammar and no more, for
// callers who want to know whether a text is JSON that any reader takes
// (the tool's `json --strict`). The library's parser stays as lenient as
// it is; this only says where a text leaves the strict grammar.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace nettoyer {

enum class StrictDepartureKind : std::uint8_t {
    ByteOrderMark,         // a leading EF BB BF
    UnexpectedEnd,         // the text ended where more was due (empty text included)
    UnexpectedCharacter,   // a byte that the grammar takes nowhere there (other whitespace included)
    MissingComma,          // two elements or members without a comma between them
    TrailingComma,         // a comma before a closing bracket or brace
    BadLiteral,            // a literal other than true, false or null
    BadNumber,             // a plus sign, a leading zero, a point or exponent without digits
    BadEscape,             // a backslash followed by what no escape is
    RawControlCharacter,   // a byte below 0x20 inside a string
    IllFormedUtf8,         // bytes that are not UTF-8 inside a string
    TextAfterTheDocument,  // anything but whitespace after the root value
};

struct StrictDeparture {
    StrictDepartureKind kind;
    std::size_t offset;  // the byte, counted from 0, where the departure begins
};

// What a strict reading of a text found: where the text first leaves RFC
// 8259's grammar, or nothing when it is one JSON value with optional
// whitespace around it; and whether the library's parser takes the text
// as it stands. A strict text it takes unless it nests deeper than
// kMaxNestingDepth or holds a number that only a conversion can tell to be
// in range (one with an exponent, or thousands of digits), so that a
// reader told it parses need not check it again.
struct StrictReading {
    std::optional<StrictDeparture> departure;
    bool parses = false;
};

// The strict reading of `text`. Duplicate member names are no departure
// (the RFC only advises against them). Nesting costs memory for its depth
// only, never stack. Raises std::bad_alloc when memory runs out.
StrictReading read_strictly(std::string_view text);

// The strict reading of one document of a text that holds documents one
// after another, white space between them or none where a token ends
// anyway (the tool's `json` reads such a stream): the one that begins at
// byte `from`, after the white space there, or that there is none. A
// byte-order mark is a departure at the text's start and a number or
// literal must end where a token may: `1-2` leaves the grammar at byte 1.
// `end` is the byte just past the document when it holds to the grammar,
// and where the reading stopped otherwise; what follows is not looked at.
struct StrictDocument {
    StrictReading reading;
    // Without a departure: whether a document begins there, or nothing but
    // white space is left.
    bool found = false;
    std::size_t end = 0;
};
StrictDocument read_strict_document(std::string_view text, std::size_t from);

// Where `text` first leaves the grammar: read_strictly(text).departure.
std::optional<StrictDeparture> strict_departure(std::string_view text);

// "a trailing comma at byte 7", for messages; "a trailing comma", for a
// message that says the place its own way.
std::string describe(const StrictDeparture& departure);
std::string describe(StrictDepartureKind kind);

}  // namespace nettoyer
