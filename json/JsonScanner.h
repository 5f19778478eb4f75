// The grammar of the lenient JSON reader, written once: a cursor over the
// text that hands out one token at a time and checks everything it passes,
// whether the caller builds from the tokens or skips them. The tree
// builder (ParseText) and the session projection both read through it, so
// they accept the same texts and fail at the same byte for the same reason.
//
// Departures from RFC 8259, all deliberate: any byte 0x00..0x20 is white
// space; one leading UTF-8 byte-order mark is skipped; text after the root
// is never looked at; commas are optional and one trailing comma is
// accepted; literals match as prefixes (nullx is null, then x); numbers may
// have a plus sign and leading zeros; \' is an escape, any unknown escape
// is dropped with its backslash, and \u takes up to four hex digits (fewer
// only at the end of the string); raw control bytes stand in strings; \u
// escapes of surrogates are encoded alone and so decode to U+FFFD, as does
// ill-formed UTF-8; duplicate names are all kept, in order.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "json/JsonText.h"
#include "json/ParseFailure.h"

namespace nettoyer {

enum class JsonToken : std::uint8_t {
    BeginArray,
    BeginObject,
    End,  // closes the innermost open container
    Name,  // a member's name, colon passed; its value comes next
    String,
    Number,
    True,
    False,
    Null,
    Failed,  // the text does not parse; failure() says why
};

// Whether the UTF-8 `bytes` spell `ascii`, whose units are all below 0x80.
inline bool equals_ascii(std::string_view bytes, std::u16string_view ascii) {
    if (bytes.size() != ascii.size()) return false;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (static_cast<unsigned char>(bytes[i]) != ascii[i]) return false;
    }
    return true;
}

class JsonScanner {
public:
    explicit JsonScanner(std::string_view text) : JsonScanner(text, 0) {}
    // Reads the value that begins at byte `from` of `text`, white space
    // before it passed, as when the text holds documents one after
    // another; the byte-order mark is skipped only at the text's start, and
    // failures count their bytes from there.
    JsonScanner(std::string_view text, std::size_t from);

    // The next token. After the root value is complete, or once a token
    // came back Failed, it answers Failed again without moving.
    JsonToken next();
    // Having just read `first`, the first token of a value, reads on to the
    // value's end without building anything (a scalar is complete already).
    // False when the text fails on the way.
    bool skip_value(JsonToken first);

    // The String or Name token just read, decoded to UTF-16. Valid until
    // the next call of next().
    std::u16string decoded_string() const;
    // Whether the String or Name token just read decodes to `ascii`, which
    // must be ASCII: compared on the bytes, escapes resolved.
    bool string_is(std::u16string_view ascii) const { return equals_ascii(string_bytes(), ascii); }
    // The UTF-8 form of the decoded String or Name token just read, which
    // is equal for two tokens exactly when their decoded texts are: a view
    // into the text, or into the scanner's own storage when the token has
    // escapes, valid until the next call of next(); made into `storage`
    // when the bytes decode with a replacement.
    std::string_view canonical_bytes(std::string& storage) const;
    // The String or Name token just read as it stands between its quotes,
    // when it holds no escape; none when it does. Valid until the next
    // call of next().
    std::optional<std::string_view> unescaped_text() const {
        if (escaped_) return std::nullopt;
        return raw_;
    }
    // The value of the Number token just read.
    long double number_value();
    // The Number token just read as it stands in the text.
    std::string_view number_text() const { return raw_; }

    // A place in the text between two tokens, to read from again. Only
    // valid for going back into the container the mark was taken in.
    struct Mark {
        const char* cursor;
        std::size_t depth;
        std::uint8_t expect;
    };
    Mark here() const { return {cursor_, depth_, static_cast<std::uint8_t>(expect_)}; }
    void rewind(const Mark& mark);

    const ParseFailure& failure() const { return failure_; }
    // The byte the scanner stands at, counted from the text's start: just
    // past the root value once it is complete.
    std::size_t offset() const { return static_cast<std::size_t>(cursor_ - begin_); }
    // Records an error raised while the caller built from the tokens (out
    // of memory), at the cursor, unless the text had failed already.
    void fail_here(ParseFailureReason reason);

private:
    enum class Expect : std::uint8_t { Value, Element, Member, Done, Failed };

    void skip_whitespace() {
        while (cursor_ < end_ && static_cast<unsigned char>(*cursor_) <= 0x20) ++cursor_;
    }
    bool at(char c) const { return cursor_ < end_ && *cursor_ == c; }
    JsonToken fail(ParseFailureReason reason, const char* where);

    JsonToken read_value();
    JsonToken read_literal();
    JsonToken read_number();
    // Scans the quoted string at the cursor; Failed when it never closes
    // or holds a bad \u escape.
    JsonToken read_string(JsonToken kind);
    JsonToken read_name();
    JsonToken open(bool is_object);
    JsonToken close();
    // A value is complete: the optional comma after it goes, and the
    // innermost container's loop (or the end of the root) comes next.
    void after_value();
    // Puts the raw content with its escapes resolved into unescaped_;
    // the position of a \u without hexadecimal digits, or none.
    const char* resolve_escapes(std::string_view raw);
    std::string_view string_bytes() const { return escaped_ ? std::string_view(unescaped_) : raw_; }

    const char* const begin_;
    const char* cursor_;
    const char* const end_;
    Expect expect_ = Expect::Value;
    std::size_t depth_ = 0;
    // Whether each open container is an object, by depth.
    std::array<bool, kMaxNestingDepth> is_object_{};
    ParseFailure failure_;

    // The last String, Name or Number token.
    std::string_view raw_;
    bool escaped_ = false;
    bool non_ascii_ = false;  // a byte of the raw content has its high bit set
    std::string unescaped_;  // reused by every string with escapes
    bool has_number_ = false;
    long double number_ = 0.0L;
};

}  // namespace nettoyer
