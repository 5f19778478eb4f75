// The release of a parsed document as a whole. A document's nodes come
// from a pool of their own; when the container being destroyed holds every
// node that pool still counts, nothing of that pool can be reached from
// anywhere else, so the nodes need not be destroyed and freed one by one:
// what they own on the heap (the containers' child arrays and name
// indexes, widened texts and given names) is freed, and the pool's blocks
// go together, with its last node. Whatever else the container holds, a
// node of a class the library does not define, of another pool, or a pool
// that counts a node found elsewhere (taken out, or freed on another
// thread and not yet told), leaves the release to the teardown's own walk.
#pragma once

#include "json/JsonList.h"

namespace nettoyer::json_internal {

class DocumentRelease {
public:
    // Releases what lies below `container` at once and leaves it without
    // children, when that is sound as above; otherwise changes nothing.
    // Whether it did. Runs in the container's destructor, where its own
    // class is already gone: whether the container itself is a node of the
    // pool is told by the pool, which knows its first node (a parsed
    // document's root).
    static bool release(TsxJSONcustomlist& container);
};

}  // namespace nettoyer::json_internal
