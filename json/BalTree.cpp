#include "json/BalTree.h"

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
      sentinel{&sentinel, &sentinel, 0, 0, {}} {}

TsxBalTree::~TsxBalTree() { Clear(); }

void TsxBalTree::Clear() {
    ReleaseSubtree(froot);
    froot = fbottom;
    fdeleted = fbottom;
}

void TsxBalTree::ReleaseSubtree(PsxBalNode t) {
    if (t == fbottom) return;
    ReleaseSubtree(t->left);
    ReleaseSubtree(t->right);
    delete t;
}

// A link holding the sentinel stays as it is: its left child is itself at
// the same level, and the rotation puts it back in place.
void TsxBalTree::skew(PsxBalNode& t) {
    if (t->left->level != t->level) return;
    const PsxBalNode l = t->left;
    t->left = l->right;
    l->right = t;
    t = l;
}

void TsxBalTree::split(PsxBalNode& t) {
    assert(t != fbottom && "split would raise the sentinel's level");
    if (t->right->right->level != t->level) return;
    const PsxBalNode r = t->right;
    t->right = r->left;
    r->left = t;
    ++r->level;
    t = r;
}

bool TsxBalTree::Insert(const std::u16string& ws, std::int32_t x) { return InsertAt(froot, ws, x); }

bool TsxBalTree::InsertAt(PsxBalNode& t, const std::u16string& ws, std::int32_t x) {
    if (t == fbottom) {
        t = new TsxBalNode{fbottom, fbottom, 1, x, ws};
        return true;
    }
    const int order = ws.compare(t->nm);
    if (order == 0) return false;
    const bool inserted = order < 0 ? InsertAt(t->left, ws, x) : InsertAt(t->right, ws, x);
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
        delete gone;
        // No node above may take the unlinked one for the bottom.
        flast = fbottom;
        return true;
    }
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

void TsxBalTree::LowerKeysAbove(PsxBalNode t, std::int32_t key) {
    if (t == fbottom) return;
    if (t->key > key) --t->key;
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
