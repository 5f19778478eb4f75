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

namespace nettoyer::json_internal {

// One name of a table, in both forms: member records point here, and the
// writers write the UTF-8 form.
struct SharedName {
    std::u16string text;
    std::string_view utf8;  // the table's key
    // The name read after this one when it was last read, in the same
    // object: objects of one document mostly repeat the names of the one
    // before in the same order, so this is the first guess.
    SharedName* next = nullptr;
};

class NameTable {
public:
    // The name whose UTF-8 form is `utf8` (a name has one form only: the
    // decoder leaves no unpaired surrogate), read right after `previous`
    // in an object, or as its first name when `previous` is none. A name
    // not held yet is added, as decode() yields its text. It stays where it
    // is as long as the table lives.
    template <class Decode>
    SharedName& after(SharedName* previous, std::string_view utf8, Decode decode) {
        SharedName*& guess = previous != nullptr ? previous->next : first_;
        if (guess != nullptr && same_bytes(guess->utf8, utf8)) return *guess;
        auto found = names_.find(utf8);
        if (found == names_.end()) {
            found = names_.emplace(std::string(utf8), SharedName{decode(), {}, nullptr}).first;
            found->second.utf8 = found->first;
        }
        guess = &found->second;
        return *guess;
    }

private:
    // Names are a few bytes long: a loop kept inline costs them less than a
    // call to the C library's comparison.
    static bool same_bytes(std::string_view a, std::string_view b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (a[i] != b[i]) return false;
        }
        return true;
    }
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view bytes) const { return std::hash<std::string_view>{}(bytes); }
    };
    struct Equal {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const { return same_bytes(a, b); }
    };

    std::unordered_map<std::string, SharedName, Hash, Equal> names_;
    SharedName* first_ = nullptr;  // the guess for an object's first name
};

}  // namespace nettoyer::json_internal
