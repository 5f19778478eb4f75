#include "json/internal/DocumentRelease.h"

#include <cstdint>
#include <typeinfo>
#include <vector>

#include "json/JsonObject.h"
#include "json/JsonScalars.h"
#include "json/internal/NodePool.h"
#include "json/internal/StringForms.h"
#include "json/internal/Teardown.h"

namespace nettoyer::json_internal {
namespace {

// Every class the census admits lives in a pool, so the pool of any node it
// admits is found from the node's address.
static_assert(NodePool::pooled(sizeof(TsxJSONlist)) && NodePool::pooled(sizeof(TsxJSONobject)) &&
                  NodePool::pooled(sizeof(TsxJSONobjectmethod)) && NodePool::pooled(sizeof(TsxJSONstring)) &&
                  NodePool::pooled(sizeof(TsxJSONnumber)) && NodePool::pooled(sizeof(TsxJSONboolean)) &&
                  NodePool::pooled(sizeof(TsxJSONnull)),
              "the library's node classes must come from the pools");

enum class Kind { Foreign, List, Object, Member, String, Plain };

// The node's class, told by its exact type: a class of the caller's may
// answer any SelfType, own anything, and come from the heap. The type
// records are compared by address, which is cheap; where one class had two
// records (across shared objects) the node only counts as foreign, and the
// teardown takes the usual way.
Kind kind_of(const TsxJSONbase& node) {
    const std::type_info* const type = &typeid(node);
    if (type == &typeid(TsxJSONobjectmethod)) return Kind::Member;
    if (type == &typeid(TsxJSONstring)) return Kind::String;
    if (type == &typeid(TsxJSONnumber) || type == &typeid(TsxJSONboolean) || type == &typeid(TsxJSONnull))
        return Kind::Plain;
    if (type == &typeid(TsxJSONobject)) return Kind::Object;
    if (type == &typeid(TsxJSONlist)) return Kind::List;
    return Kind::Foreign;
}

// What lies below the container, all of it of one closed pool: the nodes
// counted, the containers whose child arrays and indexes go to the heap,
// and the nodes that hold a text of their own there.
class Census {
public:
    // Counts everything below `root`; false at the first node the release
    // may not drop.
    bool take(TsxJSONcustomlist& root) {
        if (!take_children(root)) return false;
        for (std::size_t next = 0; next < containers_.size(); ++next) {
            if (!take_children(*containers_[next])) return false;
        }
        return pool_ != nullptr;
    }

    NodePool* pool() const { return pool_; }
    std::int64_t nodes() const { return nodes_; }

    // Frees what the nodes counted own on the heap, dropping the nodes
    // themselves, and leaves `root` without children.
    void free_heap_parts(TsxJSONcustomlist& root) {
        drop_children(root);
        for (TsxJSONcustomlist* container : containers_) {
            drop_children(*container);
            if (container->SelfType() == jsObject) {
                static_cast<TsxJSONobject*>(container)->~TsxJSONobject();
            } else {
                static_cast<TsxJSONlist*>(container)->~TsxJSONlist();
            }
        }
        for (TsxJSONbase* node : texts_) {
            if (kind_of(*node) == Kind::Member) {
                auto* member = static_cast<TsxJSONobjectmethod*>(node);
                (void)member->ReplaceValue(nullptr).release();
                member->~TsxJSONobjectmethod();
            } else {
                static_cast<TsxJSONstring*>(node)->~TsxJSONstring();
            }
        }
    }

private:
    bool take_children(TsxJSONcustomlist& container) {
        for (const std::unique_ptr<TsxJSONbase>& child : Teardown::Children(container)) {
            if (!take_node(child.get())) return false;
        }
        return true;
    }

    // A member's value is taken with it, and a record may hold a record.
    bool take_node(TsxJSONbase* node) {
        for (; node != nullptr;) {
            const Kind kind = kind_of(*node);
            if (kind == Kind::Foreign || !of_the_pool(node)) return false;
            ++nodes_;
            switch (kind) {
                case Kind::List:
                case Kind::Object: containers_.push_back(static_cast<TsxJSONcustomlist*>(node)); return true;
                case Kind::String:
                    if (StringForms::holds_heap_text(*static_cast<TsxJSONstring*>(node))) texts_.push_back(node);
                    return true;
                case Kind::Member: {
                    auto* member = static_cast<TsxJSONobjectmethod*>(node);
                    if (StringForms::holds_heap_text(*member)) texts_.push_back(node);
                    node = member->ObjValue();
                    break;
                }
                default: return true;
            }
        }
        return true;
    }

    bool of_the_pool(const void* node) {
        NodePool* const pool = NodePool::closed_pool_of(node);
        if (pool_ == nullptr) pool_ = pool;
        return pool != nullptr && pool == pool_;
    }

    static void drop_children(TsxJSONcustomlist& container) {
        std::vector<std::unique_ptr<TsxJSONbase>>& children = Teardown::Children(container);
        for (std::unique_ptr<TsxJSONbase>& child : children) (void)child.release();
        children.clear();
    }

    NodePool* pool_ = nullptr;
    std::int64_t nodes_ = 0;
    std::vector<TsxJSONcustomlist*> containers_;
    std::vector<TsxJSONbase*> texts_;
};

}  // namespace

bool DocumentRelease::release(TsxJSONcustomlist& container) {
    Census census;
    if (!census.take(container)) return false;
    NodePool& pool = *census.pool();
    const std::int64_t held = census.nodes() + (pool.gave_first(&container) ? 1 : 0);
    if (held != pool.unfreed_nodes()) return false;
    census.free_heap_parts(container);
    pool.count_dropped(census.nodes());
    return true;
}

}  // namespace nettoyer::json_internal
