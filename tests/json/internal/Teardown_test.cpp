#include "json/internal/Teardown.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "json/uSxJSON.h"
#include "tests/support/SmallStack.h"

namespace nettoyer::json_internal {
namespace {

// A container of a class of its own that records its destruction in a
// shared log: it answers jsBase, so the teardown must find its children
// without knowing its class.
class Probe final : public TsxJSONcustomlist {
public:
    Probe(std::vector<int>& log, int id) : log_(log), id_(id) {}
    ~Probe() override { log_.push_back(id_); }

    void Hold(std::unique_ptr<TsxJSONbase> child) { AddChild(std::move(child)); }

private:
    std::vector<int>& log_;
    int id_;
};

std::unique_ptr<Probe> MakeProbe(std::vector<int>& log, int id, std::vector<std::unique_ptr<TsxJSONbase>> children = {}) {
    auto probe = std::make_unique<Probe>(log, id);
    for (auto& child : children) probe->Hold(std::move(child));
    return probe;
}

// The order in which a teardown destroys what lies below a root: the
// root's children last first, each node's own children only after the
// node's siblings that come before it in that order.
TEST(Teardown, ReleaseOrderAcrossEveryKindOfHolder) {
    std::vector<int> log;
    auto root = TsxJSONlist::Generate();
    root->Add(MakeProbe(log, 1));
    std::vector<std::unique_ptr<TsxJSONbase>> inner;
    inner.push_back(MakeProbe(log, 3));
    inner.push_back(MakeProbe(log, 4));
    root->Add(MakeProbe(log, 2, std::move(inner)));
    auto object = TsxJSONobject::Generate(true);
    object->Add(u"a", MakeProbe(log, 5));
    object->Add(u"b", MakeProbe(log, 6));
    root->Add(std::move(object));
    // A member record held by a list, not by an object.
    root->Add(TsxJSONobjectmethod::Generate(u"m", MakeProbe(log, 7)));
    root->Add(MakeProbe(log, 8));
    root.reset();
    EXPECT_EQ(log, (std::vector<int>{8, 7, 6, 5, 2, 4, 3, 1}));
}

// Far deeper than the parser admits, and on a stack of 256 KiB: one
// destructor frame per level would not fit.
constexpr int kDepth = 200000;

std::unique_ptr<TsxJSONbase> deep_tree() {
    std::unique_ptr<TsxJSONbase> node = std::make_unique<TsxJSONnull>();
    for (int depth = 0; depth < kDepth; ++depth) {
        if (depth % 2 == 0) {
            auto list = TsxJSONlist::Generate();
            list->Add(std::move(node));
            node = std::move(list);
        } else {
            auto object = TsxJSONobject::Generate(true);
            object->Add(u"v", std::move(node));
            node = std::move(object);
        }
    }
    return node;
}

TEST(Teardown, DeepTreeNeedsNoDeepStack) {
    std::unique_ptr<TsxJSONbase> tree = deep_tree();
    ASSERT_TRUE(test_support::run_on_small_stack(256 * 1024, [&] { tree.reset(); }));
    EXPECT_EQ(tree, nullptr);
}

}  // namespace
}  // namespace nettoyer::json_internal
