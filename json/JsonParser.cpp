// The lenient JSON reader behind TsxJSON::ParseText.
//
// The grammar is a recursive descent in which a failing element or member
// always fails its container (the container then tests its closing byte at
// a byte that opens a value, never at ] or }), and a failing root gives no
// tree. So every mismatch anywhere ends the whole parse, and the only
// choice a container makes is at the head of its loop: the closing byte
// ends it, anything else must be a value (or, in an object, a member).
// That lets the reader run as a loop over an explicit stack of the open
// containers instead of recursing: hostile nesting costs heap, not the
// caller's stack, and kMaxNestingDepth bounds it.
//
// Departures from RFC 8259, all deliberate: any byte 0x00..0x20 is white
// space; one leading UTF-8 byte-order mark is skipped; text after the root
// is ignored; commas are optional and one trailing comma is accepted;
// literals match as prefixes (nullx is null, then x); numbers may have a
// plus sign and leading zeros; \' is an escape, any unknown escape is
// dropped with its backslash, and \u takes up to four hex digits (fewer
// only at the end of the string); raw control bytes stand in strings;
// \u escapes of surrogates are encoded alone and so decode to U+FFFD, as
// does ill-formed UTF-8; duplicate names are all kept, in order.
#include <cstring>
#include <string>
#include <vector>

#include "json/ExtendedNumberText.h"
#include "json/JsonObject.h"
#include "json/JsonParser.h"
#include "json/JsonScalars.h"
#include "json/JsonText.h"
#include "json/internal/CharacterClasses.h"
#include "platform/TextConversion.h"

namespace nettoyer {
namespace {

// Appends a finished member to an object as the object's own Add would,
// name index included; the one way in is private to the parser.
using MemberAppender = void (*)(TsxJSONobject&, std::unique_ptr<TsxJSONobjectmethod>);

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

class Parser {
public:
    Parser(std::string_view text, MemberAppender append_member)
        : begin_(text.data()), cursor_(text.data()), end_(text.data() + text.size()), append_member_(append_member) {}

    // The root of the text's tree, or none when it does not parse (failure()
    // then says why). Raises only std::bad_alloc; what was built so far is
    // freed on every path.
    std::unique_ptr<TsxJSONbase> Run();

    const ParseFailure& failure() const { return failure_; }
    // Where the cursor stands, as a byte offset into the text.
    std::size_t offset() const { return static_cast<std::size_t>(cursor_ - begin_); }

private:
    // A container being read: the node, its kind, and in an object the
    // name of the member whose value is being read. Its finished children
    // (member records, in an object) wait in children_[depth] and join it
    // all at once when it closes, so its storage is allocated once, at its
    // final size.
    struct Open {
        std::unique_ptr<TsxJSONcustomlist> node;
        TsxJSONobject* object;  // none for an array
        std::u16string member_name;
    };

    void SkipWhitespace() {
        while (cursor_ < end_ && static_cast<unsigned char>(*cursor_) <= 0x20) ++cursor_;
    }
    bool At(char c) const { return cursor_ < end_ && *cursor_ == c; }
    bool AtWord(const char* word, std::size_t length) const {
        return static_cast<std::size_t>(end_ - cursor_) >= length && std::memcmp(cursor_, word, length) == 0;
    }
    // Records why the text fails at `at`; answers false, for the callers'
    // returns. A failing rule records before its containers fail in turn,
    // so the first record is the one that stands.
    bool Fail(ParseFailureReason reason, const char* at) {
        if (failure_.reason == ParseFailureReason::None) {
            failure_ = {reason, static_cast<std::size_t>(at - begin_)};
        }
        return false;
    }
    // The failure for a byte that is not `expected`: the end of the text
    // or an unexpected character.
    bool FailAtCursor() {
        return Fail(cursor_ == end_ ? ParseFailureReason::UnexpectedEnd : ParseFailureReason::UnexpectedCharacter,
                    cursor_);
    }

    // The container loops; false when the text fails there.
    bool StepArray();
    bool StepObject();
    // Reads one value at the cursor (white space first): a scalar is
    // attached at once, a container is opened. False when no value
    // matches, a number does not convert or the nesting gets too deep.
    bool ReadValue();
    // The scalar at the cursor, which moves past it; none, with the cursor
    // unmoved, when the text does not match (or the number does not
    // convert, which fails the text like any other mismatch).
    std::unique_ptr<TsxJSONbase> ReadLiteral();
    std::unique_ptr<TsxJSONbase> ReadNumber();
    // A quoted string at the cursor, decoded to UTF-16; false when it does
    // not open or never closes, or a \u escape is bad.
    bool ReadString(std::u16string& text);
    // Puts the raw content with its escapes resolved into unescaped_;
    // false for a \u without hexadecimal digits.
    bool ResolveEscapes(std::string_view raw);
    std::unique_ptr<TsxJSONbase> FailNumber(ParseFailureReason reason, const char* at) {
        Fail(reason, at);
        return nullptr;
    }
    // Steps over [ or { and opens a new container; false when
    // kMaxNestingDepth containers are open already.
    bool OpenContainer(bool is_object);
    // Hands a finished value to the innermost open container, or makes it
    // the root; inside a container the optional comma after it goes too.
    void Attach(std::unique_ptr<TsxJSONbase> value);
    // The innermost container is complete: it leaves the stack and is
    // attached.
    void CloseContainer();

    const char* const begin_;
    const char* cursor_;
    const char* const end_;
    ParseFailure failure_;
    const MemberAppender append_member_;
    std::vector<Open> open_;
    // One list per nesting depth, kept from container to container so the
    // lists themselves are allocated only while the text gets deeper.
    std::vector<std::vector<std::unique_ptr<TsxJSONbase>>> children_;
    std::unique_ptr<TsxJSONbase> root_;
    std::string unescaped_;  // reused by every string with escapes
};

std::unique_ptr<TsxJSONbase> Parser::Run() {
    if (AtWord("\xEF\xBB\xBF", 3)) cursor_ += 3;
    if (!ReadValue()) return nullptr;
    while (!open_.empty()) {
        if (!(open_.back().object != nullptr ? StepObject() : StepArray())) return nullptr;
    }
    return std::move(root_);
}

bool Parser::StepArray() {
    SkipWhitespace();
    if (At(']')) {
        ++cursor_;
        CloseContainer();
        return true;
    }
    return ReadValue();
}

bool Parser::StepObject() {
    SkipWhitespace();
    if (At('}')) {
        ++cursor_;
        CloseContainer();
        return true;
    }
    std::u16string name;
    if (!ReadString(name)) return false;
    SkipWhitespace();
    if (!At(':')) return FailAtCursor();
    ++cursor_;
    open_.back().member_name = std::move(name);
    return ReadValue();
}

bool Parser::ReadValue() {
    SkipWhitespace();
    if (cursor_ == end_) return FailAtCursor();
    std::unique_ptr<TsxJSONbase> scalar;
    switch (*cursor_) {
        case 't':
        case 'f':
        case 'n':
            scalar = ReadLiteral();
            break;
        case '"': {
            std::u16string text;
            if (ReadString(text)) scalar = TsxJSONstring::Generate(std::move(text));
            break;
        }
        case '[':
            return OpenContainer(false);
        case '{':
            return OpenContainer(true);
        default:
            scalar = ReadNumber();
    }
    if (scalar == nullptr) return false;
    Attach(std::move(scalar));
    return true;
}

std::unique_ptr<TsxJSONbase> Parser::ReadLiteral() {
    if (AtWord("true", 4)) {
        cursor_ += 4;
        return TsxJSONboolean::Generate(true);
    }
    if (AtWord("false", 5)) {
        cursor_ += 5;
        return TsxJSONboolean::Generate(false);
    }
    if (AtWord("null", 4)) {
        cursor_ += 4;
        return std::make_unique<TsxJSONnull>();
    }
    Fail(ParseFailureReason::BadLiteral, cursor_);
    return nullptr;
}

std::unique_ptr<TsxJSONbase> Parser::ReadNumber() {
    const char* p = cursor_;
    const auto digits = [&p, this] {
        const char* first = p;
        while (p < end_ && is_digit(*p)) ++p;
        return p > first;
    };
    const bool signed_number = *p == '+' || *p == '-';
    if (signed_number) ++p;
    if (!digits()) {
        return FailNumber(signed_number ? ParseFailureReason::BadNumber : ParseFailureReason::UnexpectedCharacter, p);
    }
    if (p < end_ && *p == '.' && (++p, !digits())) return FailNumber(ParseFailureReason::BadNumber, p);
    if (p < end_ && (*p == 'e' || *p == 'E')) {
        ++p;
        if (p < end_ && (*p == '+' || *p == '-')) ++p;
        if (!digits()) return FailNumber(ParseFailureReason::BadNumber, p);
    }
    const std::optional<long double> value = decimal_to_extended(std::string_view(cursor_, p - cursor_));
    if (!value) return FailNumber(ParseFailureReason::NumberOutOfRange, cursor_);
    cursor_ = p;
    return TsxJSONnumber::Generate(*value);
}

bool Parser::ReadString(std::u16string& text) {
    SkipWhitespace();
    if (!At('"')) return FailAtCursor();
    const char* const first = cursor_ + 1;
    const auto next_quote = [this](const char* from) {
        return static_cast<const char*>(std::memchr(from, '"', static_cast<std::size_t>(end_ - from)));
    };
    // Pairs form from left to right, a backslash taking whatever byte
    // follows it, quotes included; the first quote no pair takes ends the
    // string. Most strings hold no backslash and end at their first quote.
    bool escaped = false;
    const char* p = first;
    const char* quote = next_quote(p);
    while (quote != nullptr) {
        const auto* backslash = static_cast<const char*>(std::memchr(p, '\\', static_cast<std::size_t>(quote - p)));
        if (backslash == nullptr) break;
        escaped = true;
        p = backslash + 2;  // at most quote + 1, so never past the end
        if (p > quote) quote = next_quote(p);
    }
    if (quote == nullptr) return Fail(ParseFailureReason::UnterminatedString, cursor_);
    const std::string_view raw(first, static_cast<std::size_t>(quote - first));
    if (escaped && !ResolveEscapes(raw)) return false;
    text = utf8_to_utf16(escaped ? std::string_view(unescaped_) : raw);
    cursor_ = quote + 1;
    return true;
}

bool Parser::ResolveEscapes(std::string_view raw) {
    unescaped_.clear();
    std::size_t i = 0;
    while (i < raw.size()) {
        const std::size_t backslash = raw.find('\\', i);
        unescaped_.append(raw, i, backslash - i);
        if (backslash == std::string_view::npos) break;
        // Within the raw content a backslash is never the last byte: the
        // closing quote would have paired with it.
        const char kind = raw[backslash + 1];
        i = backslash + 2;
        switch (kind) {
            case '"':
            case '\'':
            case '/':
            case '\\':
                unescaped_.push_back(kind);
                break;
            case 'b': unescaped_.push_back('\b'); break;
            case 'f': unescaped_.push_back('\f'); break;
            case 'n': unescaped_.push_back('\n'); break;
            case 'r': unescaped_.push_back('\r'); break;
            case 't': unescaped_.push_back('\t'); break;
            case 'u': {
                const std::size_t taken = std::min<std::size_t>(4, raw.size() - i);
                if (taken == 0) return Fail(ParseFailureReason::BadUnicodeEscape, raw.data() + backslash);
                unsigned unit = 0;
                for (std::size_t k = 0; k < taken; ++k) {
                    const int digit = hex_value(raw[i + k]);
                    if (digit < 0) return Fail(ParseFailureReason::BadUnicodeEscape, raw.data() + backslash);
                    unit = unit * 16 + static_cast<unsigned>(digit);
                }
                i += taken;
                append_utf8_code_point(unescaped_, unit);
                break;
            }
            default:
                break;  // an unknown escape is dropped, backslash and all
        }
    }
    return true;
}

bool Parser::OpenContainer(bool is_object) {
    if (open_.size() >= static_cast<std::size_t>(kMaxNestingDepth)) return Fail(ParseFailureReason::TooDeep, cursor_);
    ++cursor_;
    if (is_object) {
        auto object = TsxJSONobject::Generate(true);
        TsxJSONobject* const raw = object.get();
        open_.push_back({std::move(object), raw, {}});
    } else {
        open_.push_back({TsxJSONlist::Generate(), nullptr, {}});
    }
    if (children_.size() < open_.size()) children_.emplace_back();
    return true;
}

void Parser::Attach(std::unique_ptr<TsxJSONbase> value) {
    if (open_.empty()) {
        root_ = std::move(value);
        return;
    }
    Open& holder = open_.back();
    std::vector<std::unique_ptr<TsxJSONbase>>& children = children_[open_.size() - 1];
    if (holder.object != nullptr) {
        children.push_back(TsxJSONobjectmethod::Generate(std::move(holder.member_name), std::move(value)));
    } else {
        children.push_back(std::move(value));
    }
    SkipWhitespace();
    if (At(',')) ++cursor_;
}

void Parser::CloseContainer() {
    Open& closing = open_.back();
    std::vector<std::unique_ptr<TsxJSONbase>>& children = children_[open_.size() - 1];
    closing.node->Reserve(static_cast<std::int32_t>(children.size()));
    for (std::unique_ptr<TsxJSONbase>& child : children) {
        if (closing.object != nullptr) {
            append_member_(*closing.object,
                           std::unique_ptr<TsxJSONobjectmethod>(static_cast<TsxJSONobjectmethod*>(child.release())));
        } else {
            static_cast<TsxJSONlist&>(*closing.node).Add(std::move(child));
        }
    }
    children.clear();
    std::unique_ptr<TsxJSONbase> done = std::move(closing.node);
    open_.pop_back();
    Attach(std::move(done));
}

}  // namespace

ParseResult parse_with_reason(std::string_view text) noexcept {
    const MemberAppender append_member = [](TsxJSONobject& object, std::unique_ptr<TsxJSONobjectmethod> member) {
        object.AppendMember(std::move(member));
    };
    Parser parser(text, append_member);
    try {
        std::unique_ptr<TsxJSONbase> tree = parser.Run();
        return {std::move(tree), parser.failure()};
    } catch (...) {
        return {nullptr, {ParseFailureReason::OutOfMemory, parser.offset()}};
    }
}

std::unique_ptr<TsxJSONbase> TsxJSON::ParseText(std::string_view txt) noexcept { return parse_with_reason(txt).tree; }

}  // namespace nettoyer
