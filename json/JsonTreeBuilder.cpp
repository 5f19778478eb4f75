#include "json/JsonTreeBuilder.h"

#include <string>
#include <vector>

#include "json/JsonObject.h"
#include "json/JsonScalars.h"

namespace nettoyer {

// The containers being read, innermost last. A container's finished
// children (member records, in an object) wait in children_[depth] and join
// it all at once when it closes, so its storage is allocated once, at its
// final size; the lists are kept from container to container, so they are
// allocated only while the text gets deeper. Reading runs as a loop, not a
// recursion: hostile nesting costs heap, not the caller's stack.
class JsonTreeBuilder::Reader {
public:
    explicit Reader(JsonScanner& scanner) : scanner_(scanner) {}

    std::unique_ptr<TsxJSONbase> run(JsonToken token);

private:
    struct Open {
        std::unique_ptr<TsxJSONcustomlist> node;
        TsxJSONobject* object;  // none for an array
        std::u16string member_name;
    };

    // The scalar of a scalar token.
    std::unique_ptr<TsxJSONbase> scalar(JsonToken token);
    void open_container(bool is_object);
    std::unique_ptr<TsxJSONbase> close_container();
    void attach(std::unique_ptr<TsxJSONbase> value);

    JsonScanner& scanner_;
    std::vector<Open> open_;
    std::vector<std::vector<std::unique_ptr<TsxJSONbase>>> children_;
};

std::unique_ptr<TsxJSONbase> JsonTreeBuilder::Reader::run(JsonToken token) {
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
                open_.back().member_name = scanner_.decoded_string();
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

std::unique_ptr<TsxJSONbase> JsonTreeBuilder::Reader::scalar(JsonToken token) {
    switch (token) {
        case JsonToken::True: return TsxJSONboolean::Generate(true);
        case JsonToken::False: return TsxJSONboolean::Generate(false);
        case JsonToken::Null: return std::make_unique<TsxJSONnull>();
        case JsonToken::Number: return TsxJSONnumber::Generate(scanner_.number_value());
        default: return TsxJSONstring::Generate(scanner_.decoded_string());
    }
}

void JsonTreeBuilder::Reader::open_container(bool is_object) {
    if (is_object) {
        auto object = TsxJSONobject::Generate(true);
        TsxJSONobject* const raw = object.get();
        open_.push_back({std::move(object), raw, {}});
    } else {
        open_.push_back({TsxJSONlist::Generate(), nullptr, {}});
    }
    if (children_.size() < open_.size()) children_.emplace_back();
}

void JsonTreeBuilder::Reader::attach(std::unique_ptr<TsxJSONbase> value) {
    Open& holder = open_.back();
    std::vector<std::unique_ptr<TsxJSONbase>>& children = children_[open_.size() - 1];
    if (holder.object != nullptr) {
        children.push_back(TsxJSONobjectmethod::Generate(std::move(holder.member_name), std::move(value)));
    } else {
        children.push_back(std::move(value));
    }
}

std::unique_ptr<TsxJSONbase> JsonTreeBuilder::Reader::close_container() {
    Open& closing = open_.back();
    std::vector<std::unique_ptr<TsxJSONbase>>& children = children_[open_.size() - 1];
    closing.node->Reserve(static_cast<std::int32_t>(children.size()));
    for (std::unique_ptr<TsxJSONbase>& child : children) {
        if (closing.object != nullptr) {
            closing.object->AppendMember(
                std::unique_ptr<TsxJSONobjectmethod>(static_cast<TsxJSONobjectmethod*>(child.release())));
        } else {
            static_cast<TsxJSONlist&>(*closing.node).Add(std::move(child));
        }
    }
    children.clear();
    std::unique_ptr<TsxJSONbase> done = std::move(closing.node);
    open_.pop_back();
    return done;
}

std::unique_ptr<TsxJSONbase> JsonTreeBuilder::build(JsonScanner& scanner, JsonToken first) {
    return Reader(scanner).run(first);
}

}  // namespace nettoyer
