// The walk both writers of a tree make: every node in document order,
// handed to the formatter (json/internal/TextFormatter.h), which holds the
// rules of both forms. The walk keeps an explicit stack of the containers
// being written, so deep documents cost heap, not the caller's stack.
#include "json/internal/TreeWalk.h"

#include <optional>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "json/JsonObject.h"
#include "json/JsonScalars.h"
#include "json/internal/StringForms.h"

namespace nettoyer::json_internal {

namespace {

enum class Kind { Nothing, Number, String, Boolean, Null, List, Object, Member };

// The class of a node. The kind a node reports picks the candidate and the
// exact type confirms it, so a node of any other class (or a null
// reference) writes nothing.
Kind kind_of(const TsxJSONbase* node) {
    if (node == nullptr) return Kind::Nothing;
    const auto is = [node](const std::type_info& type) { return typeid(*node) == type; };
    switch (node->SelfType()) {
        case jsNumber: return is(typeid(TsxJSONnumber)) ? Kind::Number : Kind::Nothing;
        case jsString: return is(typeid(TsxJSONstring)) ? Kind::String : Kind::Nothing;
        case jsBoolean: return is(typeid(TsxJSONboolean)) ? Kind::Boolean : Kind::Nothing;
        case jsNull: return is(typeid(TsxJSONnull)) ? Kind::Null : Kind::Nothing;
        case jsList: return is(typeid(TsxJSONlist)) ? Kind::List : Kind::Nothing;
        case jsObject: return is(typeid(TsxJSONobject)) ? Kind::Object : Kind::Nothing;
        case jsBase: return is(typeid(TsxJSONobjectmethod)) ? Kind::Member : Kind::Nothing;
    }
    return Kind::Nothing;
}

class TreeWalk {
public:
    explicit TreeWalk(TextFormatter& format) : format_(format) {}

    void Write(const TsxJSONbase* node);

private:
    struct Open {
        const TsxJSONcustomlist* container;
        std::int32_t next;  // the next position to write
    };

    // Hands over a scalar or a member's name and value whole, and opens a
    // container.
    void Begin(const TsxJSONbase* node);
    void String(const TsxJSONstring& node);
    void Name(const TsxJSONobjectmethod& member);

    TextFormatter& format_;
    std::vector<Open> open_;
};

void TreeWalk::Write(const TsxJSONbase* node) {
    Begin(node);
    while (!open_.empty()) {
        Open& open = open_.back();
        if (open.next < open.container->Count()) {
            Begin(open.container->Child(open.next++));  // may grow open_: no use of `open` after it
        } else {
            format_.close();
            open_.pop_back();
        }
    }
}

void TreeWalk::Begin(const TsxJSONbase* node) {
    for (;;) {
        const Kind kind = kind_of(node);
        switch (kind) {
            case Kind::Nothing: format_.nothing(); return;
            case Kind::Number: format_.number(static_cast<const TsxJSONnumber*>(node)->AsExtended()); return;
            case Kind::String: String(*static_cast<const TsxJSONstring*>(node)); return;
            case Kind::Boolean: format_.boolean(static_cast<const TsxJSONboolean*>(node)->AsBoolean()); return;
            case Kind::Null: format_.null(); return;
            case Kind::List:
            case Kind::Object:
                format_.open(kind == Kind::Object);
                open_.push_back({static_cast<const TsxJSONcustomlist*>(node), 0});
                return;
            case Kind::Member: {
                // The value follows at the member's own level.
                const auto* member = static_cast<const TsxJSONobjectmethod*>(node);
                Name(*member);
                node = member->ObjValue();
            }
        }
    }
}

void TreeWalk::String(const TsxJSONstring& node) {
    if (const std::optional<std::string_view> utf8 = StringForms::utf8(node)) {
        format_.string(*utf8);
    } else {
        format_.string(std::u16string_view(node.AsText()));
    }
}

void TreeWalk::Name(const TsxJSONobjectmethod& member) {
    if (const std::optional<std::string_view> utf8 = StringForms::utf8(member)) {
        format_.name(*utf8);
    } else {
        format_.name(std::u16string_view(member.Name()));
    }
}

}  // namespace

void write_tree(const TsxJSONbase* node, TextFormatter& format) { TreeWalk(format).Write(node); }

}  // namespace nettoyer::json_internal
