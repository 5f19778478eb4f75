#include "json/StrictGrammar.h"

#include <cstring>
#include <vector>

#include "json/JsonText.h"
#include "json/internal/NumberRange.h"
#include "json/internal/StringScan.h"
#include "platform/TextConversion.h"

namespace nettoyer {
namespace {

using json_internal::scan_plain_utf8;
using Kind = StrictDepartureKind;

bool is_whitespace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_hex_digit(char c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
// What a string or container begins with, which ends a number or literal
// before it as white space does.
bool is_quote_or_opening(char c) { return c == '"' || c == '[' || c == '{'; }
bool begins_value(char c) {
    return c == '"' || c == '{' || c == '[' || c == '-' || c == '+' || is_digit(c) || c == 't' || c == 'f' ||
           c == 'n';
}

// Reads the text as RFC 8259's grammar: one value, then after each value
// what the innermost open container allows. The open containers are a
// stack in memory, never calls. Each step answers whether the text still
// holds to the grammar; the first that does not records where.
class StrictReader {
public:
    explicit StrictReader(std::string_view text, std::size_t from = 0) : text_(text), at_(from) {}

    StrictReading read() {
        if (text_.starts_with("\xEF\xBB\xBF")) return {StrictDeparture{Kind::ByteOrderMark, 0}, false};
        skip_whitespace();
        if (!document()) return {found_, false};
        skip_whitespace();
        if (!at_end()) return {StrictDeparture{Kind::TextAfterTheDocument, at_}, false};
        return {std::nullopt, within_parser_limits_};
    }

    // The document at the cursor in a text of documents one after another.
    // A number or literal at the root must end where a token may: at white
    // space, at the end, or where a string or container begins (1-2 and
    // truefalse are no two documents).
    StrictDocument read_next() {
        if (at_ == 0 && text_.starts_with("\xEF\xBB\xBF")) return {{StrictDeparture{Kind::ByteOrderMark, 0}, false}};
        skip_whitespace();
        if (at_end()) return {{std::nullopt, false}, false, at_};
        const bool closes_itself = is_quote_or_opening(peek());
        if (!document()) return {{found_, false}, true, at_};
        if (!closes_itself && !at_end() && !is_whitespace(peek()) && !is_quote_or_opening(peek())) {
            fail(Kind::UnexpectedCharacter, at_);
            return {{found_, false}, true, at_};
        }
        return {{std::nullopt, within_parser_limits_}, true, at_};
    }

private:
    bool fail(Kind kind, std::size_t offset) {
        found_ = StrictDeparture{kind, offset};
        return false;
    }

    bool at_end() const { return at_ >= text_.size(); }
    char peek() const { return text_[at_]; }
    bool peek_is(char c) const { return !at_end() && peek() == c; }
    void skip_whitespace() {
        while (!at_end() && is_whitespace(peek())) ++at_;
    }
    // One value from the cursor, white space before it passed; the cursor
    // ends just past it.
    bool document() {
        bool more = value();
        while (more && (first_pending_ || !open_.empty())) more = first_pending_ ? first_inside() : after_value();
        return more;
    }

    bool expect(char wanted) {
        if (at_end()) return fail(Kind::UnexpectedEnd, at_);
        if (peek() != wanted) return fail(Kind::UnexpectedCharacter, at_);
        ++at_;
        return true;
    }

    // One value, or the opening of a container whose first element or
    // member read() asks first_inside for, and whose closing after_value
    // reads.
    bool value() {
        if (at_end()) return fail(Kind::UnexpectedEnd, at_);
        const char c = peek();
        if (c == '{' || c == '[') return open(c);
        if (c == '"') return string();
        if (c == 't' || c == 'f' || c == 'n') return literal();
        if (c == '-' || c == '+' || is_digit(c)) return number();
        return fail(Kind::UnexpectedCharacter, at_);
    }

    bool open(char bracket) {
        ++at_;
        open_.push_back(bracket);
        if (open_.size() > static_cast<std::size_t>(kMaxNestingDepth)) within_parser_limits_ = false;
        skip_whitespace();
        // Not read from here: a call per level would let deep nesting
        // exhaust the stack.
        first_pending_ = !peek_is(closing());
        return true;
    }

    bool first_inside() {
        first_pending_ = false;
        return open_.back() == '{' ? member() : value();
    }

    char closing() const { return open_.back() == '{' ? '}' : ']'; }

    bool member() {
        if (at_end()) return fail(Kind::UnexpectedEnd, at_);
        if (peek() != '"') return fail(Kind::UnexpectedCharacter, at_);
        if (!string()) return false;
        skip_whitespace();
        if (!expect(':')) return false;
        skip_whitespace();
        return value();
    }

    // After a value inside a container (or its opening bracket): a comma
    // and the next element or member, or the innermost container's close.
    bool after_value() {
        skip_whitespace();
        if (at_end()) return fail(Kind::UnexpectedEnd, at_);
        const char c = peek();
        if (c == closing()) {
            ++at_;
            open_.pop_back();
            return true;
        }
        if (c != ',') return fail(begins_value(c) ? Kind::MissingComma : Kind::UnexpectedCharacter, at_);
        const std::size_t comma = at_++;
        skip_whitespace();
        if (peek_is(']') || peek_is('}')) return fail(Kind::TrailingComma, comma);
        return open_.back() == '{' ? member() : value();
    }

    bool literal() {
        for (std::string_view word : {"true", "false", "null"}) {
            if (text_.substr(at_).starts_with(word)) {
                at_ += word.size();
                return true;
            }
        }
        return fail(Kind::BadLiteral, at_);
    }

    // -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
    bool number() {
        const std::size_t start = at_;
        if (peek() == '-') ++at_;
        if (peek_is('0') && at_ + 1 < text_.size() && is_digit(text_[at_ + 1])) return fail(Kind::BadNumber, start);
        const std::size_t integer_start = at_;
        if (!digits(start)) return false;
        const std::size_t integer_digits = at_ - integer_start;
        if (peek_is('.')) {
            ++at_;
            if (!digits(start)) return false;
        }
        const bool exponent = peek_is('e') || peek_is('E');
        if (exponent) {
            ++at_;
            if (peek_is('+') || peek_is('-')) ++at_;
            if (!digits(start)) return false;
        }
        if (json_internal::may_leave_range(exponent, integer_digits)) within_parser_limits_ = false;
        return true;
    }

    // One or more digits, or a bad number that began at `start`.
    bool digits(std::size_t start) {
        if (at_end() || !is_digit(peek())) return fail(Kind::BadNumber, start);
        while (!at_end() && is_digit(peek())) ++at_;
        return true;
    }

    // Most of a string is a run of bytes that stand for themselves, found
    // sixteen at a time; only a run with bytes from 0x80 on needs a closer
    // look.
    bool string() {
        ++at_;  // the opening quote
        for (;;) {
            const json_internal::PlainUtf8Run run = scan_plain_utf8(text_.substr(at_));
            const std::size_t run_end = at_ + run.length;
            if (!run.non_ascii) {
                at_ = run_end;
            } else if (!utf8_run(run_end)) {
                return false;
            }
            if (at_end()) return fail(Kind::UnexpectedEnd, at_);
            const auto c = static_cast<unsigned char>(peek());
            if (c == '"') {
                ++at_;
                return true;
            }
            if (c != '\\') return fail(Kind::RawControlCharacter, at_);
            if (!escape()) return false;
        }
    }

    // Passes the bytes up to `end`, none of them below 0x20, a quote or a
    // backslash and some from 0x80 on: ASCII eight at a time, and each
    // sequence from 0x80 on, which is all continuation bytes after its lead
    // and so never crosses `end` when it is well formed.
    bool utf8_run(std::size_t end) {
        while (at_ < end) {
            if (end - at_ >= 8 && ascii_word(at_)) {
                at_ += 8;
            } else if (static_cast<unsigned char>(peek()) < 0x80) {
                ++at_;
            } else if (!utf8_sequence()) {
                return false;
            }
        }
        return true;
    }

    bool ascii_word(std::size_t at) const {
        std::uint64_t word = 0;
        std::memcpy(&word, text_.data() + at, sizeof word);
        return (word & 0x8080808080808080u) == 0;
    }

    bool escape() {
        const std::size_t backslash = at_++;
        if (at_end()) return fail(Kind::UnexpectedEnd, at_);
        if (std::string_view("\"\\/bfnrt").find(peek()) != std::string_view::npos) {
            ++at_;
            return true;
        }
        if (peek() != 'u') return fail(Kind::BadEscape, backslash);
        for (int i = 0; i < 4; ++i) {
            ++at_;
            if (at_end() || !is_hex_digit(peek())) return fail(Kind::BadEscape, backslash);
        }
        ++at_;
        return true;
    }

    bool utf8_sequence() {
        const std::size_t length = well_formed_utf8_length(text_.substr(at_));
        if (length == 0) return fail(Kind::IllFormedUtf8, at_);
        at_ += length;
        return true;
    }

    std::string_view text_;
    std::size_t at_ = 0;
    std::vector<char> open_;  // the opening bracket of each open container, innermost last
    bool first_pending_ = false;  // a container just opened whose first element is due
    std::optional<StrictDeparture> found_;
    // No container deeper than the parser takes, no number whose range
    // only its conversion can tell.
    bool within_parser_limits_ = true;
};

}  // namespace

std::string describe(StrictDepartureKind kind) {
    switch (kind) {
        case Kind::ByteOrderMark: return "a byte-order mark";
        case Kind::UnexpectedEnd: return "unexpected end of text";
        case Kind::UnexpectedCharacter: return "unexpected character";
        case Kind::MissingComma: return "a missing comma";
        case Kind::TrailingComma: return "a trailing comma";
        case Kind::BadLiteral: return "a literal other than true, false and null";
        case Kind::BadNumber: return "a number strict JSON does not write so";
        case Kind::BadEscape: return "an escape strict JSON does not have";
        case Kind::RawControlCharacter: return "a control character unescaped in a string";
        case Kind::IllFormedUtf8: return "ill-formed UTF-8 in a string";
        case Kind::TextAfterTheDocument: return "text after the document";
    }
    return "a departure";
}

StrictReading read_strictly(std::string_view text) { return StrictReader(text).read(); }

StrictDocument read_strict_document(std::string_view text, std::size_t from) {
    return StrictReader(text, from).read_next();
}

std::optional<StrictDeparture> strict_departure(std::string_view text) { return read_strictly(text).departure; }

std::string describe(const StrictDeparture& departure) {
    return describe(departure.kind) + " at byte " + std::to_string(departure.offset);
}

}  // namespace nettoyer
