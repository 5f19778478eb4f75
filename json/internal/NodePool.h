// The storage of the JSON nodes: pools of slots carved from aligned blocks,
// with a free list per slot size, instead of one heap allocation a node.
// A document being read gets a pool of its own (DocumentScope), so its
// nodes sit together and its blocks go back to the heap when its last node
// goes; nodes made one at a time come from a pool of the thread's own.
//
// A node is freed on its own whatever became of its document: each block
// begins with its pool, found from the node's address, and a pool lives
// while it has a node, however long after its document and on whichever
// thread its last node is freed. Only the thread a pool is open on takes
// from it or refills its free lists; elsewhere freeing a node only counts
// it, which is why the count is atomic.
//
// Only a document's pool keeps member names and string text for its nodes
// (names_here, keep_beside): the thread's own pool lives as long as any
// node made one at a time, so what it kept would pile up with every
// document read beside such a node.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "json/internal/HeapPieces.h"
#include "json/internal/NameTable.h"
#include "json/internal/TextArena.h"

namespace nettoyer {
class TsxJSONcustomlist;
}  // namespace nettoyer

namespace nettoyer::json_internal {

class NodePool {
public:
    // Storage for a node of `size` bytes (aligned as any node needs): from
    // the pool of the innermost DocumentScope living on this thread, else
    // from the thread's own pool. A size beyond the largest slot comes
    // from the heap. Raises std::bad_alloc.
    static void* allocate(std::size_t size);
    // Gives back what allocate(size) gave, with the same size.
    static void release(void* slot, std::size_t size) noexcept;

    // While it lives, the nodes made on this thread come from a new pool.
    // Ending the scope only closes the pool to further nodes: it goes with
    // the last of its nodes.
    class DocumentScope {
    public:
        DocumentScope();
        ~DocumentScope();
        DocumentScope(const DocumentScope&) = delete;
        DocumentScope& operator=(const DocumentScope&) = delete;

    private:
        NodePool* pool_;
        NodePool* outer_;
    };

    // While one lives on a thread, the nodes it frees that belong to pools
    // not open on it are counted there and told to each pool at once, when
    // the pool changes and when the outermost batch ends: a teardown then
    // pays one atomic update per run of its pool's nodes rather than one a
    // node. A pool may outlive its last node until then.
    class FreeBatch {
    public:
        FreeBatch();
        ~FreeBatch();
        FreeBatch(const FreeBatch&) = delete;
        FreeBatch& operator=(const FreeBatch&) = delete;
    };

    // The member names of the innermost DocumentScope living on this
    // thread, or none outside one. Only this thread adds to it while that
    // pool is open here; the names stay until the pool goes.
    static NameTable* names_here();

    // A copy of `bytes` kept by the document pool that `node`, storage of
    // `size` bytes from allocate, came from: it lasts as long as the node.
    // A null view when the node came from the heap, from the thread's own
    // pool, or from a pool not open on this thread. Raises std::bad_alloc.
    static std::string_view keep_beside(const void* node, std::size_t size, std::string_view bytes);

    // What releasing a parsed document at once needs
    // (json/internal/DocumentRelease.h).
    //
    // Whether a node of `size` bytes comes from a pool (else from the heap).
    static constexpr bool pooled(std::size_t size) { return size <= kLargestSlot; }
    // A container the tree builder made, with the number of children it
    // gave it.
    struct BuiltContainer {
        TsxJSONcustomlist* node;
        std::size_t children;
    };
    // Has the document pool open on this thread record the containers the
    // builder fills from now on, so that it may be sealed. Only ParseText
    // asks: a document read in part (the session projection) would keep
    // the records for nothing.
    static void record_containers();
    // Records `container`, just filled by the tree builder with `children`
    // children, when the document pool open on this thread records them;
    // else does nothing. Raises std::bad_alloc.
    static void note_container(TsxJSONcustomlist* container, std::size_t children);
    // Tells the document pool open on this thread, which records its
    // containers, that its nodes are now one tree, the builder's, whose
    // root is the pool's first node.
    static void seal_document();
    // Tells the pool of `node` (which comes from a pool) that the node
    // leaves the state the builder left it in: its value replaced or taken
    // out, renamed, its text widened or set. Only a closed pool listens:
    // while open, only the builder changes its nodes. Freeing any node of
    // a pool, open or closed, tells it as well.
    static void note_change(const void* node);
    // The pool of `node` (which comes from a pool) when it holds exactly
    // the sealed tree whose root is `root`: closed, sealed, and told of no
    // change since it was sealed. None otherwise.
    static NodePool* intact_document_of(const void* node, const void* root);
    // The containers the builder made in the pool, root last.
    const std::vector<BuiltContainer>& containers() const { return containers_; }
    // Counts all the pool's nodes but its root freed at once, their
    // destructors and slots left as they are: a closed pool never hands a
    // slot out again, and its blocks go together with its last node, the
    // root, whose own delete follows.
    void drop_all_but_root() noexcept;

    // For tests: the blocks held by every pool of the process, in units of
    // kBlockSize.
    static std::size_t blocks_in_use();
    // For tests: how many documents went at once
    // (json/internal/DocumentRelease.h).
    static std::size_t whole_releases();

private:
    struct Block;
    struct FreeSlot {
        FreeSlot* next;
    };

    static constexpr std::size_t kBlockSize = 32 * 1024;  // also the blocks' alignment
    // Blocks are taken from the heap in runs that double from one block up
    // to this many bytes, so that the alignment costs the heap less.
    static constexpr std::size_t kLargestRun = kLargestHeapPiece;
    static constexpr std::size_t kHeaderSize = 32;
    static constexpr std::size_t kGrain = 8;
    static constexpr std::size_t kLargestSlot = 96;
    static constexpr std::size_t kSizes = kLargestSlot / kGrain;
    // While a pool is open its balance holds this bias on top of the
    // frees it has counted, so that it cannot reach zero before the pool
    // closes and adds in the nodes it gave out.
    static constexpr std::int64_t kOpenBias = std::int64_t{1} << 62;

    NodePool();
    ~NodePool();

    // The free list a node of `size` bytes goes to, and the size of its
    // slots.
    static constexpr std::size_t slot_index(std::size_t size) { return (size + kGrain - 1) / kGrain - 1; }
    static constexpr std::size_t slot_size(std::size_t index) { return (index + 1) * kGrain; }

    static NodePool* of(const void* slot);
    static bool owned_here(const NodePool& pool);

    void* take(std::size_t size);
    void give_back(void* slot, std::size_t size) noexcept;
    void* carve(std::size_t size);
    // The slot at the start of the next block, which it makes current.
    void* carve_in_new_block(std::size_t size);
    // Closes the pool to further nodes: it goes now if it has none left,
    // else with its last one.
    void close() noexcept;
    void count_free(std::int64_t frees) noexcept;
    // Read and written by any thread; a load first, so that a teardown's
    // frees do not write the pool's line from every thread at once.
    void mark_changed() noexcept {
        if (!changed_.load(std::memory_order_relaxed)) changed_.store(true, std::memory_order_relaxed);
    }

    FreeSlot* free_[kSizes] = {};
    char* cursor_ = nullptr;
    char* limit_ = nullptr;
    Block* runs_ = nullptr;  // the first block of each run, newest first
    char* run_end_ = nullptr;
    std::size_t next_run_ = kBlockSize;
    std::unique_ptr<NameTable> names_;
    std::unique_ptr<TextArena> texts_;
    // Nodes given out less those given back while the pool is open; only
    // the thread it is open on touches them.
    std::int64_t open_nodes_ = 0;
    const void* first_ = nullptr;
    std::vector<BuiltContainer> containers_;
    bool recording_ = false;
    bool sealed_ = false;
    std::atomic<bool> changed_{false};
    std::atomic<std::int64_t> balance_{kOpenBias};
    // The thread the pool is open on (its ThreadPools), none once closed.
    std::atomic<const void*> owner_;

    friend struct ThreadPools;
};

}  // namespace nettoyer::json_internal
