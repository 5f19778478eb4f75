#include "json/internal/DocumentRelease.h"

#include <typeinfo>
#include <vector>

#include "json/JsonObject.h"
#include "json/JsonScalars.h"
#include "json/internal/NodePool.h"
#include "json/internal/Teardown.h"

namespace nettoyer::json_internal {
namespace {

// Every class the library defines lives in a pool, so the pool of any node
// of theirs is found from the node's address.
static_assert(NodePool::pooled(sizeof(TsxJSONlist)) && NodePool::pooled(sizeof(TsxJSONobject)) &&
                  NodePool::pooled(sizeof(TsxJSONobjectmethod)) && NodePool::pooled(sizeof(TsxJSONstring)) &&
                  NodePool::pooled(sizeof(TsxJSONnumber)) && NodePool::pooled(sizeof(TsxJSONboolean)) &&
                  NodePool::pooled(sizeof(TsxJSONnull)),
              "the library's node classes must come from the pools");

// Whether the node is of a class the library defines, told by its exact
// type: a class of the caller's may come from the heap, and answer any
// SelfType. The type records are compared by address, which is cheap;
// where one class had two records (across shared objects) a node of it
// only counts as the caller's, and its document goes node by node.
bool of_the_library(const TsxJSONbase& node) {
    const std::type_info* const type = &typeid(node);
    return type == &typeid(TsxJSONobject) || type == &typeid(TsxJSONlist) || type == &typeid(TsxJSONobjectmethod) ||
           type == &typeid(TsxJSONstring) || type == &typeid(TsxJSONnumber) || type == &typeid(TsxJSONboolean) ||
           type == &typeid(TsxJSONnull);
}

// Empties the container's child array without destroying the children,
// whose slots go with their pool.
void drop_children(TsxJSONcustomlist& container) {
    std::vector<std::unique_ptr<TsxJSONbase>>& children = Teardown::Children(container);
    for (std::unique_ptr<TsxJSONbase>& child : children) (void)child.release();
    children.clear();
}

}  // namespace

// A child is always a node that came through operator new, so the pool of
// a child of the library's classes is found from its address.
bool DocumentRelease::release(TsxJSONcustomlist& container) {
    const TsxJSONbase* const first = Teardown::Children(container).front().get();
    if (first == nullptr || !of_the_library(*first)) return false;
    NodePool* const pool = NodePool::intact_document_of(first, &container);
    if (pool == nullptr) return false;
    for (const NodePool::BuiltContainer& built : pool->containers()) {
        if (Teardown::Children(*built.node).size() != built.children) return false;
    }
    // The builder's containers own nothing on the heap but their child
    // arrays and name indexes, which their destructors free once the
    // arrays are empty; its records and scalars own nothing there.
    for (const NodePool::BuiltContainer& built : pool->containers()) {
        drop_children(*built.node);
        if (built.node != &container) built.node->~TsxJSONcustomlist();
    }
    pool->drop_all_but_root();
    return true;
}

void DocumentRelease::note_change(const TsxJSONbase* node) {
    if (node != nullptr && of_the_library(*node)) NodePool::note_change(node);
}

}  // namespace nettoyer::json_internal
