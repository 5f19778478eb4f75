#include "json/BalTree.h"

#include <algorithm>
#include <cassert>

namespace nettoyer {
namespace {

// The order names must keep, spelt out on its own so that the checker does
// not merely repeat the comparison the tree uses: code units as unsigned
// 16-bit values, the first difference deciding, a proper prefix first.
bool NameBefore(const std::u16string& a, const std::u16string& b) {
    const std::size_t common = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < common; ++i) {
        const auto ua = static_cast<std::uint16_t>(a[i]);
        const auto ub = static_cast<std::uint16_t>(b[i]);
        if (ua != ub) return ua < ub;
    }
    return a.size() < b.size();
}

// What is wrong below t, or empty text. `low` and `high` bound the names
// t's subtree may hold (exclusive; none when unbounded).
std::string CheckSubtree(const TsxBalNode* t, const TsxBalNode* bottom, const std::u16string* low,
                         const std::u16string* high) {
    if (t == bottom) return {};
    auto wrong_at = [t](const char* what) {
        return "node of level " + std::to_string(t->level) + " and key " + std::to_string(t->key) + ": " + what;
    };
    if (t->level == 0) return wrong_at("a real node has level 0");
    if (t->left->level + 1 != t->level) return wrong_at("left child not one level below");
    if (t->right->level != t->level && t->right->level + 1 != t->level)
        return wrong_at("right child neither level nor one below");
    if (t->right->right->level >= t->level) return wrong_at("two horizontal links in a row");
    if (t->level > 1 && (t->left == bottom || t->right == bottom)) return wrong_at("missing child above level 1");
    if (t->maxkey != std::max({t->key, t->left->maxkey, t->right->maxkey}))
        return wrong_at("greatest key of the subtree out of date");
    if ((low != nullptr && !NameBefore(*low, t->nm)) || (high != nullptr && !NameBefore(t->nm, *high)))
        return wrong_at("name out of order");
    std::string wrong = CheckSubtree(t->left, bottom, low, &t->nm);
    return wrong.empty() ? CheckSubtree(t->right, bottom, &t->nm, high) : wrong;
}

}  // namespace

TsxBalTree::TsxBalTree()
    : fdeleted(&sentinel),
      flast(&sentinel),
      fbottom(&sentinel),
      froot(&sentinel),
      sentinel{&sentinel, &sentinel, 0, 0, {}, std::numeric_limits<std::int32_t>::min()} {}

TsxBalTree::~TsxBalTree() { Clear(); }

void TsxBalTree::Clear() {
    blocks.clear();
    used_in_last_block = 0;
    free_nodes = nullptr;
    froot = fbottom;
    fdeleted = fbottom;
    flast = fbottom;
}

// The size of the block at `index`: blocks double from 8 nodes up to 1024,
// so small objects take one small block and large ones few.
std::size_t TsxBalTree::BlockSize(std::size_t index) { return index >= 7 ? 1024 : std::size_t{8} << index; }

PsxBalNode TsxBalTree::NewNode(const std::u16string& ws, std::int32_t x) {
    PsxBalNode t = free_nodes;
    if (t != nullptr) {
        free_nodes = t->left;
    } else {
        if (blocks.empty() || used_in_last_block == BlockSize(blocks.size() - 1)) {
            blocks.push_back(std::make_unique<TsxBalNode[]>(BlockSize(blocks.size())));
            used_in_last_block = 0;
        }
        t = &blocks.back()[used_in_last_block++];
    }
    t->left = fbottom;
    t->right = fbottom;
    t->level = 1;
    t->key = x;
    t->nm = ws;
    t->maxkey = x;
    return t;
}

void TsxBalTree::ReleaseNode(PsxBalNode t) {
    t->nm.clear();
    t->left = free_nodes;
    free_nodes = t;
}

void TsxBalTree::UpdateMaxKey(PsxBalNode t) {
    if (t == fbottom) return;
    t->maxkey = std::max({t->key, t->left->maxkey, t->right->maxkey});
}

// A link holding the sentinel stays as it is: its left child is itself at
// the same level, and the rotation puts it back in place.
void TsxBalTree::skew(PsxBalNode& t) {
    if (t->left->level != t->level) return;
    const PsxBalNode l = t->left;
    t->left = l->right;
    l->right = t;
    UpdateMaxKey(t);
    UpdateMaxKey(l);
    t = l;
}

void TsxBalTree::split(PsxBalNode& t) {
    assert(t != fbottom && "split would raise the sentinel's level");
    if (t->right->right->level != t->level) return;
    const PsxBalNode r = t->right;
    t->right = r->left;
    r->left = t;
    ++r->level;
    UpdateMaxKey(t);
    UpdateMaxKey(r);
    t = r;
}

bool TsxBalTree::Insert(const std::u16string& ws, std::int32_t x) { return InsertAt(froot, ws, x); }

bool TsxBalTree::InsertAt(PsxBalNode& t, const std::u16string& ws, std::int32_t x) {
    if (t == fbottom) {
        t = NewNode(ws, x);
        return true;
    }
    const int order = ws.compare(t->nm);
    if (order == 0) return false;
    const bool inserted = order < 0 ? InsertAt(t->left, ws, x) : InsertAt(t->right, ws, x);
    UpdateMaxKey(t);
    skew(t);
    split(t);
    return inserted;
}

bool TsxBalTree::Delete(const std::u16string& ws) {
    fdeleted = fbottom;
    return DeleteAt(froot, ws);
}

// The search remembers in fdeleted the last node where it went right: at
// the bottom that node holds ws if the tree does, and the node reached last
// (flast) holds the next name in order, whose entry replaces the deleted
// one before its own node is unlinked.
bool TsxBalTree::DeleteAt(PsxBalNode& t, const std::u16string& ws) {
    if (t == fbottom) return false;
    flast = t;
    bool deleted;
    if (ws < t->nm) {
        deleted = DeleteAt(t->left, ws);
    } else {
        fdeleted = t;
        deleted = DeleteAt(t->right, ws);
    }
    if (t == flast && fdeleted != fbottom && ws == fdeleted->nm) {
        LowerKeysAbove(froot, fdeleted->key);
        fdeleted->key = t->key;
        fdeleted->nm = t->nm;
        const PsxBalNode gone = t;
        t = t->right;
        ReleaseNode(gone);
        // No node above may take the unlinked one for the bottom.
        flast = fbottom;
        return true;
    }
    UpdateMaxKey(t);
    if (t->left->level + 1 < t->level || t->right->level + 1 < t->level) {
        --t->level;
        if (t->right->level > t->level) t->right->level = t->level;
        skew(t);
        skew(t->right);
        skew(t->right->right);
        split(t);
        split(t->right);
    }
    return deleted;
}

// Every key above `key` in the subtree drops by one, so its greatest key
// does too; a subtree whose greatest key is not above `key` has nothing to
// lower (the sentinel's is the lowest int32).
void TsxBalTree::LowerKeysAbove(PsxBalNode t, std::int32_t key) {
    if (t->maxkey <= key) return;
    if (t->key > key) --t->key;
    --t->maxkey;
    LowerKeysAbove(t->left, key);
    LowerKeysAbove(t->right, key);
}

std::int32_t TsxBalTree::IndexOf(const std::u16string& ws) const {
    PsxBalNode t = froot;
    while (t != fbottom) {
        const int order = ws.compare(t->nm);
        if (order == 0) return t->key;
        t = order < 0 ? t->left : t->right;
    }
    return -1;
}

std::string TsxBalTree::counters() const {
    return "Balanced tree root node level is " + std::to_string(froot->level);
}

std::string TsxBalTree::CheckInvariants() const {
    if (fbottom->level != 0 || fbottom->left != fbottom || fbottom->right != fbottom)
        return "the sentinel is no longer level 0 with links to itself";
    return CheckSubtree(froot, fbottom, nullptr, nullptr);
}

}  // namespace nettoyer
