#include "json/internal/Teardown.h"

#include "json/JsonObject.h"

namespace nettoyer {

void Teardown::ReleaseChildren(TsxJSONcustomlist& container) {
    if (!HoldsContainers(container)) {
        // Scalars (or an object's members holding scalars) go at once, last
        // first: that takes one frame more, whatever the depth of the tree.
        while (!container.fList.empty()) container.fList.pop_back();
        return;
    }
    Worklist pending;
    TakeDescendants(container, pending);
    while (!pending.empty()) {
        std::unique_ptr<TsxJSONbase> node = std::move(pending.back());
        pending.pop_back();
        if (node != nullptr) TakeDescendants(*node, pending);
    }
    container.fList.clear();
}

// Whether destroying a child could reach further containers. Anything that
// answers jsBase (a member record in a list, a container of a class of its
// own) counts as one.
bool Teardown::HoldsContainers(const TsxJSONcustomlist& container) {
    const bool members = container.SelfType() == jsObject;
    for (const std::unique_ptr<TsxJSONbase>& child : container.fList) {
        const TsxJSONbase* node = members ? static_cast<const TsxJSONobjectmethod&>(*child).ObjValue() : child.get();
        if (node == nullptr) continue;
        const TsxJSONtypes kind = node->SelfType();
        if (kind == jsList || kind == jsObject || kind == jsBase) return true;
    }
    return false;
}

// Moves what `node` owns onto `pending`, so that `node` itself is destroyed
// with nothing below it and a deep tree unwinds in a loop, not through one
// destructor frame per level.
void Teardown::TakeDescendants(TsxJSONbase& node, Worklist& pending) {
    const TsxJSONtypes kind = node.SelfType();
    if (kind == jsObject) {
        // Every position of an object holds a member record: its value goes
        // on the worklist, the record with the object.
        for (std::unique_ptr<TsxJSONbase>& member : static_cast<TsxJSONcustomlist&>(node).fList) {
            std::unique_ptr<TsxJSONbase> value = static_cast<TsxJSONobjectmethod&>(*member).ReplaceValue(nullptr);
            if (value != nullptr) pending.push_back(std::move(value));
        }
        return;
    }
    // Scalars own nothing; what else answers jsBase is a member record or a
    // container of a class of its own.
    TsxJSONcustomlist* container = nullptr;
    if (kind == jsList) {
        container = static_cast<TsxJSONcustomlist*>(&node);
    } else if (kind == jsBase) {
        if (auto* member = dynamic_cast<TsxJSONobjectmethod*>(&node)) pending.push_back(member->ReplaceValue(nullptr));
        container = dynamic_cast<TsxJSONcustomlist*>(&node);
    }
    if (container != nullptr) {
        for (std::unique_ptr<TsxJSONbase>& child : container->fList) pending.push_back(std::move(child));
        container->fList.clear();
    }
}

}  // namespace nettoyer
