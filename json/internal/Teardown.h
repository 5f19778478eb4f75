// The teardown of every container, lists and objects alike: the one place
// that knows how each kind of node holds its children, so that the
// containers themselves need not know the object class.
#pragma once

#include <memory>
#include <vector>

#include "json/JsonList.h"

namespace nettoyer::json_internal {

class Teardown {
public:
    // Destroys the children of container from the last position to the
    // first, moving none, and leaves its storage empty. What lies below a
    // child that holds further nodes goes after it, through a worklist, so
    // the stack a teardown needs does not grow with the depth of the tree.
    // Runs in the destructor of the container's own class (an object's, or
    // the base one for lists), so SelfType answers jsObject for objects
    // there.
    static void ReleaseChildren(TsxJSONcustomlist& container);

    // The positions of a container, for the library's walks that fill a
    // container whole (the tree builder) or take it apart without
    // destroying its children (json/internal/DocumentRelease.h).
    static std::vector<std::unique_ptr<TsxJSONbase>>& Children(TsxJSONcustomlist& container) {
        return container.fList;
    }

private:
    using Worklist = std::vector<std::unique_ptr<TsxJSONbase>>;

    static bool HoldsNodes(const TsxJSONbase* node);
    static bool ReleasedAtOnce(TsxJSONbase& node);
    static void Dismantle(TsxJSONbase& node, Worklist& pending);
};

}  // namespace nettoyer::json_internal
