// The member names of the nodes of one pool, each held once: a member
// record read from the text refers to its name here instead of holding a
// copy of its own, so a name repeated in every object of a document costs
// one decoding and no allocation per member. The table goes with its pool,
// which outlives every record of the pool.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace nettoyer {

class NameTable {
public:
    // The name whose UTF-8 form is `utf8` (a name has one form only: the
    // decoder leaves no unpaired surrogate), or none when it is not held.
    const std::u16string* find(std::string_view utf8) const {
        const auto found = names_.find(utf8);
        return found != names_.end() ? &found->second : nullptr;
    }
    // Holds `name`, whose UTF-8 form is `utf8`, and yields the copy held;
    // it stays where it is as long as the table lives.
    const std::u16string* add(std::string_view utf8, std::u16string name) {
        return &names_.emplace(std::string(utf8), std::move(name)).first->second;
    }

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view bytes) const { return std::hash<std::string_view>{}(bytes); }
    };

    std::unordered_map<std::string, std::u16string, Hash, std::equal_to<>> names_;
};

}  // namespace nettoyer
