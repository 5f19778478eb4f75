// The release of a parsed document as a whole. ParseText's document comes
// from a pool of its own, which records the containers the builder made
// with their number of children, and is told when a node of it leaves the
// state the builder left it in: freed, a record's value replaced or taken
// out, a record renamed, a string's text widened or set. A node that joins
// one of its containers changes that container's count, unless one of its
// nodes was freed or taken out for it. While the pool is told of nothing
// and every count holds, its nodes are exactly the builder's tree, all of
// it below its first node, the root, and nothing else lies in that tree;
// so when the root goes, nothing of the pool can be reached from anywhere
// else and the nodes need not be destroyed and freed one by one: the
// containers' child arrays and name indexes go back to the heap, and the
// pool's blocks go together. Any other teardown goes node by node.
#pragma once

#include "json/JsonBase.h"
#include "json/JsonList.h"

namespace nettoyer::json_internal {

class DocumentRelease {
public:
    // Releases what lies below `container` at once and leaves it without
    // children when it is the root of an unchanged parsed document, as
    // above; otherwise changes nothing. Whether it did. Runs in the
    // container's destructor, where its own class is already gone, so its
    // pool is found from its first child.
    static bool release(TsxJSONcustomlist& container);

    // Tells the pool of `node` that the node leaves the builder's state
    // (see NodePool::note_change). `node` is none, or a node that came
    // through operator new: one a std::unique_ptr owns, or a string that
    // holds the text it was read with. A node of a class of the caller's,
    // which no document holds, tells nothing.
    static void note_change(const TsxJSONbase* node);
};

}  // namespace nettoyer::json_internal
