#include "json/JsonTreeBuilder.h"

#include <iterator>
#include <string>
#include <vector>

#include "json/JsonObject.h"
#include "json/JsonScalars.h"
#include "json/internal/NodePool.h"
#include "json/internal/StringForms.h"
#include "json/internal/Teardown.h"

namespace nettoyer {
using json_internal::NameTable;
using json_internal::NodePool;
using json_internal::SharedName;
using json_internal::StringForms;
using json_internal::Teardown;


// The containers being read, innermost last. A container's finished
// children (member records, in an object) wait in children_[depth] and join
// it all at once when it closes, so its storage is allocated once, at its
// final size; the lists are kept from container to container, so they are
// allocated only while the text gets deeper. Reading runs as a loop, not a
// recursion: hostile nesting costs heap, not the caller's stack.
class JsonTreeBuilder::Reader {
public:
    explicit Reader(JsonScanner& scanner) : scanner_(scanner), names_(NodePool::names_here()) {}

    std::unique_ptr<TsxJSONbase> run(JsonToken token);

private:
    struct Open {
        std::unique_ptr<TsxJSONcustomlist> node;
        TsxJSONobject* object;  // none for an array
        // The name of the member being read (until the next name is read,
        // of the member read last), held in names_; without a table, none,
        // and the name is private_name.
        SharedName* member_name;
        std::u16string private_name;
    };

    void read_name(Open& object);

    // The scalar of a scalar token.
    std::unique_ptr<TsxJSONbase> scalar(JsonToken token);
    void open_container(bool is_object);
    std::unique_ptr<TsxJSONbase> close_container();
    void attach(std::unique_ptr<TsxJSONbase> value);

    JsonScanner& scanner_;
    // The names of the document pool the nodes come from, none outside a
    // Document. The object being read holds a node of that pool, so the
    // pool (and its names) lives at least until the member record that
    // names itself from it is made.
    NameTable* const names_;
    std::string name_bytes_;
    std::string string_bytes_;
    std::vector<Open> open_;
    std::vector<std::vector<std::unique_ptr<TsxJSONbase>>> children_;
};

inline std::unique_ptr<TsxJSONbase> JsonTreeBuilder::Reader::run(JsonToken token) {
    for (;; token = scanner_.next()) {
        std::unique_ptr<TsxJSONbase> done;
        switch (token) {
            case JsonToken::Failed:
                return nullptr;
            case JsonToken::BeginArray:
            case JsonToken::BeginObject:
                open_container(token == JsonToken::BeginObject);
                continue;
            case JsonToken::Name:
                read_name(open_.back());
                continue;
            case JsonToken::End:
                done = close_container();
                break;
            default:
                done = scalar(token);
        }
        if (open_.empty()) return done;
        attach(std::move(done));
    }
}

inline std::unique_ptr<TsxJSONbase> JsonTreeBuilder::Reader::scalar(JsonToken token) {
    switch (token) {
        case JsonToken::True: return TsxJSONboolean::Generate(true);
        case JsonToken::False: return TsxJSONboolean::Generate(false);
        case JsonToken::Null: return std::make_unique<TsxJSONnull>();
        case JsonToken::Number: return TsxJSONnumber::Generate(scanner_.number_value());
        default: return StringForms::read(scanner_.canonical_bytes(string_bytes_));
    }
}

inline void JsonTreeBuilder::Reader::read_name(Open& object) {
    if (names_ == nullptr) {
        object.private_name = scanner_.decoded_string();
        return;
    }
    const std::string_view utf8 = scanner_.canonical_bytes(name_bytes_);
    object.member_name = &names_->after(object.member_name, utf8, [this] { return scanner_.decoded_string(); });
}

inline void JsonTreeBuilder::Reader::open_container(bool is_object) {
    if (is_object) {
        auto object = TsxJSONobject::Generate(true);
        TsxJSONobject* const raw = object.get();
        open_.push_back({std::move(object), raw, nullptr, {}});
    } else {
        open_.push_back({TsxJSONlist::Generate(), nullptr, nullptr, {}});
    }
    if (children_.size() < open_.size()) children_.emplace_back();
}

inline void JsonTreeBuilder::Reader::attach(std::unique_ptr<TsxJSONbase> value) {
    Open& holder = open_.back();
    std::vector<std::unique_ptr<TsxJSONbase>>& children = children_[open_.size() - 1];
    if (holder.object != nullptr) {
        auto member = std::make_unique<TsxJSONobjectmethod>();
        member->FValue = std::move(value);
        if (holder.member_name != nullptr) {
            member->FSharedName = holder.member_name;
        } else {
            member->SetName(std::move(holder.private_name));
        }
        // Named first: a record with an owner settles the owner's index
        // when it is renamed. The object is filled only when it closes.
        member->FOwner = holder.object;
        children.push_back(std::move(member));
    } else {
        children.push_back(std::move(value));
    }
}

inline std::unique_ptr<TsxJSONbase> JsonTreeBuilder::Reader::close_container() {
    Open& closing = open_.back();
    std::vector<std::unique_ptr<TsxJSONbase>>& children = children_[open_.size() - 1];
    // The children join at once, as Add would append them one by one: an
    // object's records name it as their owner already, and its index waits
    // until a lookup needs it, so there is nothing to register.
    Teardown::Children(*closing.node)
        .assign(std::make_move_iterator(children.begin()), std::make_move_iterator(children.end()));
    // So that the document can go at once (json/internal/DocumentRelease.h).
    NodePool::note_container(closing.node.get(), children.size());
    children.clear();
    std::unique_ptr<TsxJSONbase> done = std::move(closing.node);
    open_.pop_back();
    return done;
}

std::unique_ptr<TsxJSONbase> JsonTreeBuilder::build(JsonScanner& scanner, JsonToken first) {
    return Reader(scanner).run(first);
}

}  // namespace nettoyer
