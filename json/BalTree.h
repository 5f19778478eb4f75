// The member-name index of an object: a map from names (UTF-16) to member
// positions, kept as an AA tree (a balanced search tree in which one
// sentinel node stands for every missing child). Removing a name lowers by
// one every stored position above the removed one, so that the positions
// stay right for a member list that closes the gap.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace nettoyer {

struct TsxBalNode;
using PsxBalNode = TsxBalNode*;

struct TsxBalNode {
    PsxBalNode left;      // the sentinel when there is none
    PsxBalNode right;     // the sentinel when there is none
    std::uint8_t level;   // 1 for a leaf, 0 only for the sentinel
    std::int32_t key;     // the position stored with the name
    std::u16string nm;    // the name; every node holds its own copy
    // The greatest key in the subtree rooted here (the lowest int32 for the
    // sentinel), so that renumbering after a removal visits only subtrees
    // that hold a key to lower: removing members from the last one down
    // then costs a search each, not a walk over the whole tree.
    std::int32_t maxkey;
};

// Names order code unit by code unit as unsigned 16-bit values; a proper
// prefix is the smaller; the empty name is the smallest.
//
// The tree owns its nodes (raw links, since the sentinel is shared by every
// leaf and points to itself); nothing outside it holds a node. Nodes come
// from blocks the tree keeps, and a released node waits on a free list for
// the next insertion: an object's index costs a few allocations, not one a
// name.
class TsxBalTree {
public:
    TsxBalTree();
    virtual ~TsxBalTree();
    TsxBalTree(const TsxBalTree&) = delete;
    TsxBalTree& operator=(const TsxBalTree&) = delete;

    // Releases every node; the tree is then as new.
    void Clear();
    // Stores ws with position x. False, and no change, when ws is already
    // present: the position stored first stays.
    bool Insert(const std::u16string& ws, std::int32_t x);
    // Removes ws and lowers by one every stored position greater than the
    // one ws had. False, and no change, when ws is absent.
    bool Delete(const std::u16string& ws);
    // The position stored with ws, or -1.
    std::int32_t IndexOf(const std::u16string& ws) const;
    // "Balanced tree root node level is N", N the root's level (0 when
    // empty).
    std::string counters() const;

    // For tests: checks the AA invariants and the order of names over the
    // whole tree. Returns an empty text when they hold, else what is wrong.
    std::string CheckInvariants() const;

private:
    void skew(PsxBalNode& t);
    void split(PsxBalNode& t);
    bool InsertAt(PsxBalNode& t, const std::u16string& ws, std::int32_t x);
    bool DeleteAt(PsxBalNode& t, const std::u16string& ws);
    void LowerKeysAbove(PsxBalNode t, std::int32_t key);
    void UpdateMaxKey(PsxBalNode t);
    static std::size_t BlockSize(std::size_t index);
    PsxBalNode NewNode(const std::u16string& ws, std::int32_t x);
    void ReleaseNode(PsxBalNode t);

    PsxBalNode fdeleted;
    PsxBalNode flast;
    PsxBalNode fbottom;  // always &sentinel
    PsxBalNode froot;
    // Kept inside the tree: every object owns a tree, used or not, and the
    // sentinel then costs no allocation of its own.
    TsxBalNode sentinel;

    std::vector<std::unique_ptr<TsxBalNode[]>> blocks;  // the node storage
    std::size_t used_in_last_block = 0;
    PsxBalNode free_nodes = nullptr;  // released nodes, linked through `left`
};

}  // namespace nettoyer
