#include "json/internal/Teardown.h"

#include "json/JsonObject.h"
#include "json/internal/DocumentRelease.h"
#include "json/internal/NodePool.h"

namespace nettoyer::json_internal {

void Teardown::ReleaseChildren(TsxJSONcustomlist& container) {
    if (container.fList.empty()) return;
    const NodePool::FreeBatch batch;
    Worklist pending;
    Dismantle(container, pending);
    while (!pending.empty()) {
        std::unique_ptr<TsxJSONbase> node = std::move(pending.back());
        pending.pop_back();
        Dismantle(*node, pending);
    }
}

// Whether destroying the node could reach further nodes that hold nodes:
// containers, and anything that answers jsBase (a member record, a
// container of a class of its own). The scalar classes are final and own
// nothing.
bool Teardown::HoldsNodes(const TsxJSONbase* node) {
    if (node == nullptr) return false;
    const TsxJSONtypes kind = node->SelfType();
    return kind == jsList || kind == jsObject || kind == jsBase;
}

// Whether `node` is a container whose children went at once, as the root
// of an unchanged parsed document (json/internal/DocumentRelease.h).
bool Teardown::ReleasedAtOnce(TsxJSONbase& node) {
    auto* container = dynamic_cast<TsxJSONcustomlist*>(&node);
    return container != nullptr && !container->fList.empty() && DocumentRelease::release(*container);
}

// Moves onto `pending` what `node` owns that holds nodes in turn, then
// destroys the rest of what it owns, last first: `node` is then destroyed
// with nothing deep below it, so a deep tree unwinds in a loop, not through
// one destructor frame per level.
void Teardown::Dismantle(TsxJSONbase& node, Worklist& pending) {
    const TsxJSONtypes kind = node.SelfType();
    TsxJSONcustomlist* container = nullptr;
    // A parsed document's root goes at once, wherever it lies.
    if ((kind == jsObject || kind == jsList || kind == jsBase) && ReleasedAtOnce(node)) return;
    if (kind == jsObject) {
        // Every position of an object holds a member record: a value that
        // holds nodes goes on the worklist, the record with the object.
        container = static_cast<TsxJSONcustomlist*>(&node);
        for (std::unique_ptr<TsxJSONbase>& child : container->fList) {
            auto& member = static_cast<TsxJSONobjectmethod&>(*child);
            if (HoldsNodes(member.ObjValue())) pending.push_back(member.ReplaceValue(nullptr));
        }
    } else if (kind == jsList || kind == jsBase) {
        if (kind == jsBase) {
            auto* member = dynamic_cast<TsxJSONobjectmethod*>(&node);
            if (member != nullptr && HoldsNodes(member->ObjValue())) pending.push_back(member->ReplaceValue(nullptr));
        }
        container = kind == jsList ? static_cast<TsxJSONcustomlist*>(&node) : dynamic_cast<TsxJSONcustomlist*>(&node);
        if (container != nullptr) {
            for (std::unique_ptr<TsxJSONbase>& child : container->fList) {
                if (HoldsNodes(child.get())) pending.push_back(std::move(child));
            }
        }
    }
    if (container == nullptr) return;
    while (!container->fList.empty()) container->fList.pop_back();
}

}  // namespace nettoyer::json_internal
