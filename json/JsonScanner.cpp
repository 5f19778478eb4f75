/*
 * Turns JSON text into tokens, one for each call of next(), without recursion: expect_ says what
 * may come now, while depth_ and is_object_ do the work of a call stack. read_value picks a reader
 * by the first byte. Strings, names and numbers leave their bytes in raw_ with a few flags, and
 * the accessors decode from these on demand, so they must be asked before a later token overwrites
 * them. Once a value is complete, after_value sets expect_ from the enclosing container. After a
 * failure, next() answers Failed without reading further.
 */
#include "json/JsonScanner.h"

#include <algorithm>
#include <cstring>

#include "json/ExtendedNumberText.h"
#include "json/internal/CharacterClasses.h"
#include "json/internal/NumberRange.h"
#include "json/internal/StringScan.h"
#include "platform/TextConversion.h"

namespace nettoyer {
using json_internal::decimal_to_extended;
using json_internal::find_quote_or_backslash;
using json_internal::is_digit;
using json_internal::widen_ascii;

namespace {

// Gives 0 to 15, or -1 for a byte that is no hexadecimal digit, so the sign must be tested before
// the result goes into unsigned arithmetic.
int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The length is compared first, so memcmp never reads past `end` when the text stops in the middle
// of the word.
bool starts_with(const char* at, const char* end, std::string_view word) {
    return static_cast<std::size_t>(end - at) >= word.size() && std::memcmp(at, word.data(), word.size()) == 0;
}

}  // namespace

// `from` must not exceed the text's size. begin_ stays in front of a skipped byte-order mark, so a
// value right behind the mark is reported at byte 3, not 0.
JsonScanner::JsonScanner(std::string_view text, std::size_t from)
    : begin_(text.data()), cursor_(text.data() + from), end_(text.data() + text.size()) {
    if (from == 0 && starts_with(cursor_, end_, "\xEF\xBB\xBF")) cursor_ += 3;
}

JsonToken JsonScanner::next() {
    switch (expect_) {
        case Expect::Value:
            return read_value();
        case Expect::Element:
            skip_whitespace();
            // The bracket is tested before a value is tried, which lets both [] and [1,] through:
            // in the second, after_value has already passed the comma.
            return at(']') ? close() : read_value();
        case Expect::Member:
            skip_whitespace();
            return at('}') ? close() : read_name();
        case Expect::Done:
        case Expect::Failed:
            break;
    }
    return JsonToken::Failed;
}

bool JsonScanner::skip_value(JsonToken first) {
    if (first == JsonToken::Failed) return false;
    if (first != JsonToken::BeginArray && first != JsonToken::BeginObject) return true;
    // open() has already counted this container, so the level outside it is one less. For [[1],2]
    // that level is 0: the inner End leaves depth_ at 1 and is passed over, the outer one brings
    // it to 0 and ends the loop.
    const std::size_t outside = depth_ - 1;
    for (;;) {
        const JsonToken token = next();
        if (token == JsonToken::Failed) return false;
        if (token == JsonToken::End && depth_ == outside) return true;
    }
}

std::u16string JsonScanner::decoded_string() const {
    // Pure ASCII without escapes needs no decoder: one byte gives one UTF-16 unit, so the text's
    // length is known beforehand.
    if (escaped_ || non_ascii_) return utf8_to_utf16(string_bytes());
    std::u16string text(raw_.size(), u'\0');
    widen_ascii(raw_, text.data());
    return text;
}

std::string_view JsonScanner::canonical_bytes(std::string& storage) const {
    if (!escaped_ && !non_ascii_) return raw_;
    // Decoded text holds no unpaired surrogate, so its UTF-8 form is unique:
    // bytes that decode without a replacement are that form already.
    if (well_formed_utf8(string_bytes())) return string_bytes();
    storage = utf16_to_utf8(decoded_string());
    return storage;
}

long double JsonScanner::number_value() {
    // The conversion is kept, so asking twice converts once. raw_ is shared with strings and
    // names, so the value must be asked before one of those is read.
    if (!has_number_) {
        number_ = *decimal_to_extended(raw_);  // checked by ReadNumber to convert
        has_number_ = true;
    }
    return number_;
}

// is_object_ needs no restoring: while the mark's container stays open, deeper values overwrite
// only entries above its own. The token fields are not put back, so they describe the last token
// read until next() is called.
void JsonScanner::rewind(const Mark& mark) {
    cursor_ = mark.cursor;
    depth_ = mark.depth;
    expect_ = static_cast<Expect>(mark.expect);
}

void JsonScanner::fail_here(ParseFailureReason reason) {
    // The first failure stands; a later one would hide the byte where the text really broke off.
    if (expect_ != Expect::Failed) fail(reason, cursor_);
}

JsonToken JsonScanner::fail(ParseFailureReason reason, const char* where) {
    failure_ = {reason, static_cast<std::size_t>(where - begin_)};
    expect_ = Expect::Failed;
    return JsonToken::Failed;
}

JsonToken JsonScanner::read_value() {
    skip_whitespace();
    if (cursor_ == end_) return fail(ParseFailureReason::UnexpectedEnd, cursor_);
    switch (*cursor_) {
        case 't':
        case 'f':
        case 'n':
            return read_literal();
        case '"':
            return read_string(JsonToken::String);
        case '[':
            return open(false);
        case '{':
            return open(true);
        // Bytes that begin no value land here as well, such as the brace in {"a":}, and
        // read_number turns them down as unexpected characters.
        default:
            return read_number();
    }
}

JsonToken JsonScanner::read_literal() {
    JsonToken token = JsonToken::Null;
    std::string_view word = "null";
    if (*cursor_ == 't') {
        token = JsonToken::True;
        word = "true";
    } else if (*cursor_ == 'f') {
        token = JsonToken::False;
        word = "false";
    }
    if (!starts_with(cursor_, end_, word)) return fail(ParseFailureReason::BadLiteral, cursor_);
    cursor_ += word.size();
    after_value();
    return token;
}

JsonToken JsonScanner::read_number() {
    const char* p = cursor_;
    const auto digits = [&p, this] {
        const char* first = p;
        while (p < end_ && is_digit(*p)) ++p;
        return static_cast<std::size_t>(p - first);
    };
    if (*p == '+' || *p == '-') ++p;
    const std::size_t integer_digits = digits();
    if (integer_digits == 0) {
        const bool signed_only = p != cursor_;
        // A lone sign is a broken number, anything else is no number at all: -x gives BadNumber at
        // the x, while x gives UnexpectedCharacter.
        return fail(signed_only ? ParseFailureReason::BadNumber : ParseFailureReason::UnexpectedCharacter,
                    signed_only ? p : cursor_);
    }
    // The comma operator steps over the point before digits are counted, so 1. fails at the byte
    // behind the point, and .5 has already failed for want of an integer digit.
    if (p < end_ && *p == '.' && (++p, digits() == 0)) return fail(ParseFailureReason::BadNumber, p);
    bool exponent = false;
    if (p < end_ && (*p == 'e' || *p == 'E')) {
        exponent = true;
        ++p;
        if (p < end_ && (*p == '+' || *p == '-')) ++p;
        if (digits() == 0) return fail(ParseFailureReason::BadNumber, p);
    }
    raw_ = std::string_view(cursor_, static_cast<std::size_t>(p - cursor_));
    // Drops the value cached for an earlier number, which number_value would otherwise return for
    // this one.
    has_number_ = false;
    // A number that cannot leave the range is converted only when someone
    // wants its value.
    if (json_internal::may_leave_range(exponent, integer_digits)) {
        const std::optional<long double> value = decimal_to_extended(raw_);
        if (!value) return fail(ParseFailureReason::NumberOutOfRange, cursor_);
        number_ = *value;
        has_number_ = true;
    }
    cursor_ = p;
    after_value();
    return JsonToken::Number;
}

JsonToken JsonScanner::read_string(JsonToken kind) {
    const char* const opening = cursor_;
    const char* const first = cursor_ + 1;
    // Pairs form from left to right, a backslash taking whatever byte
    // follows it, quotes included; the first quote no pair takes ends the
    // string. Most strings hold no backslash and end at their first quote.
    escaped_ = false;
    non_ascii_ = false;
    const char* quote = first;
    for (;;) {
        const json_internal::QuoteOrBackslash stop = find_quote_or_backslash(quote, end_);
        quote = stop.at;
        non_ascii_ |= stop.non_ascii;
        if (quote == end_) return fail(ParseFailureReason::UnterminatedString, opening);
        if (*quote == '"') break;
        escaped_ = true;
        if (end_ - quote < 2) return fail(ParseFailureReason::UnterminatedString, opening);
        // The byte after the backslash is stepped over without a look at its high bit. That loses
        // nothing, because escaped_ is set by now and sends decoding down the same path as
        // non_ascii_ does.
        quote += 2;
    }
    raw_ = std::string_view(first, static_cast<std::size_t>(quote - first));
    if (escaped_) {
        if (const char* bad = resolve_escapes(raw_)) return fail(ParseFailureReason::BadUnicodeEscape, bad);
    }
    cursor_ = quote + 1;
    // A name is not a complete value: its colon must follow, and read_name sets expect_ itself.
    if (kind == JsonToken::String) after_value();
    return kind;
}

JsonToken JsonScanner::read_name() {
    if (!at('"'))
        return fail(cursor_ == end_ ? ParseFailureReason::UnexpectedEnd : ParseFailureReason::UnexpectedCharacter,
                    cursor_);
    if (read_string(JsonToken::Name) == JsonToken::Failed) return JsonToken::Failed;
    skip_whitespace();
    if (!at(':'))
        return fail(cursor_ == end_ ? ParseFailureReason::UnexpectedEnd : ParseFailureReason::UnexpectedCharacter,
                    cursor_);
    ++cursor_;
    // After the colon only a value will do, so a closing brace here is an error, unlike after a
    // comma.
    expect_ = Expect::Value;
    return JsonToken::Name;
}

JsonToken JsonScanner::open(bool is_object) {
    // Keeps the index below within the array: with a limit of 512, the 512th open container is
    // accepted and the 513th fails at its bracket.
    if (depth_ >= is_object_.size()) return fail(ParseFailureReason::TooDeep, cursor_);
    ++cursor_;
    is_object_[depth_++] = is_object;
    expect_ = is_object ? Expect::Member : Expect::Element;
    return is_object ? JsonToken::BeginObject : JsonToken::BeginArray;
}

JsonToken JsonScanner::close() {
    ++cursor_;
    // Must come before after_value, which looks up the kind of the container around the one just
    // closed.
    --depth_;
    after_value();
    return JsonToken::End;
}

void JsonScanner::after_value() {
    // The cursor stays right behind the root, with no white space or comma passed, so offset()
    // gives the root's exact end.
    if (depth_ == 0) {
        expect_ = Expect::Done;
        return;
    }
    skip_whitespace();
    // At most one comma goes, so [1 2] reads like [1,2], but in [1,,2] the second comma is taken
    // for a value and fails.
    if (at(',')) ++cursor_;
    expect_ = is_object_[depth_ - 1] ? Expect::Member : Expect::Element;
}

// No escape decodes to more bytes than it takes (\uXXXX to three at most),
// so the decoded text is written in place over room for the raw one and
// cut to its length at the end.
const char* JsonScanner::resolve_escapes(std::string_view raw) {
    unescaped_.resize(raw.size());
    std::size_t length = 0;
    std::size_t i = 0;
    while (i < raw.size()) {
        // Without a further backslash find gives npos, which min turns into the end, so the
        // remaining plain run is copied before the loop stops.
        const std::size_t backslash = std::min(raw.find('\\', i), raw.size());
        raw.copy(unescaped_.data() + length, backslash - i, i);
        length += backslash - i;
        if (backslash == raw.size()) break;
        // Within the raw content a backslash is never the last byte: the
        // closing quote would have paired with it.
        const char kind = raw[backslash + 1];
        i = backslash + 2;
        switch (kind) {
            case '"':
            case '\'':
            case '/':
            case '\\':
                unescaped_[length++] = kind;
                break;
            case 'b': unescaped_[length++] = '\b'; break;
            case 'f': unescaped_[length++] = '\f'; break;
            case 'n': unescaped_[length++] = '\n'; break;
            case 'r': unescaped_[length++] = '\r'; break;
            case 't': unescaped_[length++] = '\t'; break;
            case 'u': {
                const std::size_t taken = std::min<std::size_t>(4, raw.size() - i);
                // `raw` must be a view into the scanned text itself, since the caller subtracts
                // begin_ from this pointer to get the failing byte.
                if (taken == 0) return raw.data() + backslash;
                unsigned unit = 0;
                for (std::size_t k = 0; k < taken; ++k) {
                    const int digit = hex_value(raw[i + k]);
                    if (digit < 0) return raw.data() + backslash;
                    unit = unit * 16 + static_cast<unsigned>(digit);
                }
                i += taken;
                // A surrogate gets the three-byte form too, which the decoder then
                // rejects as ill-formed. The form is made apart (in the
                // string's own room, at most four bytes) and copied in, so
                // the room already made is neither cut nor filled again.
                std::string form;
                append_utf8_code_point(form, unit);
                form.copy(unescaped_.data() + length, form.size());
                length += form.size();
                break;
            }
            default:
                break;  // an unknown escape is dropped, backslash and all
        }
    }
    unescaped_.resize(length);
    return nullptr;
}

}  // namespace nettoyer
