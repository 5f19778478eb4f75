#include "json/internal/NodePool.h"

#include <algorithm>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define NETTOYER_POISON_SLOTS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NETTOYER_POISON_SLOTS 1
#endif
#endif
#if defined(NETTOYER_POISON_SLOTS)
#include <sanitizer/asan_interface.h>
#endif

namespace nettoyer::json_internal {
namespace {

// Under AddressSanitizer a slot is poisoned from the moment it is freed
// until it is taken again, and a block's uncarved rest until it is carved,
// so that a node used or freed after its end is reported as it would be
// on the heap.
void poison(const void* at, std::size_t size) {
#if defined(NETTOYER_POISON_SLOTS)
    ASAN_POISON_MEMORY_REGION(at, size);
#else
    (void)at;
    (void)size;
#endif
}

void unpoison(const void* at, std::size_t size) {
#if defined(NETTOYER_POISON_SLOTS)
    ASAN_UNPOISON_MEMORY_REGION(at, size);
#else
    (void)at;
    (void)size;
#endif
}

}  // namespace

// Every block starts with this header; the slots follow it. The first
// block of a run also tells the run's size and the run before it.
struct NodePool::Block {
    NodePool* pool;
    Block* next_run;
    std::size_t run_size;
};

// The pools of one thread but the innermost document's: its own for the
// nodes made outside any document. Its address tells the thread a pool is
// open on.
struct ThreadPools {
    NodePool* own = nullptr;
    // Once the thread's pools are gone, nodes made during the rest of its
    // end get a pool each, closed at once.
    bool ended = false;
    // The open FreeBatch scopes, and the frees they have counted against
    // batch_pool and not yet told it.
    int batches = 0;
    NodePool* batch_pool = nullptr;
    std::int64_t batch_frees = 0;

    void tell_batch() noexcept {
        if (batch_pool != nullptr) batch_pool->count_free(batch_frees);
        batch_pool = nullptr;
        batch_frees = 0;
    }

    NodePool& own_pool() {
        if (own == nullptr) {
            own = new NodePool();
            own->owner_.store(this, std::memory_order_relaxed);
        }
        return *own;
    }

    ~ThreadPools() {
        if (own != nullptr) own->close();
        own = nullptr;
        ended = true;
    }
};

namespace {

thread_local ThreadPools thread_pools;
// The pool of the innermost DocumentScope living on this thread. Apart from
// thread_pools, whose destructor makes every use of it check that it was
// set up: a node's allocation reads only this.
constinit thread_local NodePool* document_here = nullptr;

std::atomic<std::size_t> blocks_held{0};
std::atomic<std::size_t> released_whole{0};

}  // namespace

NodePool::NodePool() = default;

NodePool::~NodePool() {
    while (runs_ != nullptr) {
        Block* next = runs_->next_run;
        const std::size_t size = runs_->run_size;
        unpoison(runs_, size);
        ::operator delete(runs_, std::align_val_t{kBlockSize});
        blocks_held.fetch_sub(size / kBlockSize, std::memory_order_relaxed);
        runs_ = next;
    }
}

void* NodePool::allocate(std::size_t size) {
    if (size > kLargestSlot) return ::operator new(size);
    if (document_here != nullptr) return document_here->take(size);
    ThreadPools& here = thread_pools;
    if (!here.ended) return here.own_pool().take(size);
    auto* pool = new NodePool();
    pool->owner_.store(&here, std::memory_order_relaxed);
    void* slot = pool->take(size);
    pool->close();
    return slot;
}

NameTable* NodePool::names_here() {
    NodePool* const pool = document_here;
    if (pool == nullptr) return nullptr;
    if (pool->names_ == nullptr) pool->names_ = std::make_unique<NameTable>();
    return pool->names_.get();
}

void NodePool::release(void* slot, std::size_t size) noexcept {
    if (slot == nullptr) return;
    if (size > kLargestSlot) {
        ::operator delete(slot);
        return;
    }
    of(slot)->give_back(slot, size);
}

std::string_view NodePool::keep_beside(const void* node, std::size_t size, std::string_view bytes) {
    if (size > kLargestSlot) return {};
    NodePool& pool = *of(node);
    // Mostly a string of the document being read, which the first test
    // tells without the thread's other pools.
    if (&pool != document_here && (!owned_here(pool) || &pool == thread_pools.own)) return {};
    if (pool.texts_ == nullptr) pool.texts_ = std::make_unique<TextArena>();
    return pool.texts_->keep(bytes);
}

std::size_t NodePool::blocks_in_use() { return blocks_held.load(std::memory_order_relaxed); }

std::size_t NodePool::whole_releases() { return released_whole.load(std::memory_order_relaxed); }

void NodePool::record_containers() { document_here->recording_ = true; }

void NodePool::note_container(TsxJSONcustomlist* container, std::size_t children) {
    NodePool* const pool = document_here;
    if (pool != nullptr && pool->recording_) pool->containers_.push_back({container, children});
}

void NodePool::seal_document() { document_here->sealed_ = true; }

void NodePool::note_change(const void* node) {
    NodePool& pool = *of(node);
    if (pool.owner_.load(std::memory_order_relaxed) == nullptr) pool.mark_changed();
}

NodePool* NodePool::intact_document_of(const void* node, const void* root) {
    NodePool* const pool = of(node);
    const bool intact = pool->owner_.load(std::memory_order_acquire) == nullptr && pool->sealed_ &&
                        pool->first_ == root && !pool->changed_.load(std::memory_order_relaxed);
    return intact ? pool : nullptr;
}

void NodePool::drop_all_but_root() noexcept {
    released_whole.fetch_add(1, std::memory_order_relaxed);
    count_free(balance_.load(std::memory_order_relaxed) - 1);
}

NodePool::DocumentScope::DocumentScope() : pool_(new NodePool()), outer_(document_here) {
    pool_->owner_.store(&thread_pools, std::memory_order_relaxed);
    document_here = pool_;
}

NodePool::DocumentScope::~DocumentScope() {
    document_here = outer_;
    pool_->close();
}

NodePool::FreeBatch::FreeBatch() { ++thread_pools.batches; }

NodePool::FreeBatch::~FreeBatch() {
    ThreadPools& here = thread_pools;
    if (--here.batches == 0) here.tell_batch();
}

NodePool* NodePool::of(const void* slot) {
    const auto address = reinterpret_cast<std::uintptr_t>(slot);
    return reinterpret_cast<const Block*>(address & ~std::uintptr_t{kBlockSize - 1})->pool;
}

bool NodePool::owned_here(const NodePool& pool) {
    return pool.owner_.load(std::memory_order_relaxed) == &thread_pools;
}

void* NodePool::take(std::size_t size) {
    const std::size_t index = slot_index(size);
    void* slot = free_[index];
    if (slot != nullptr) {
        unpoison(slot, slot_size(index));
        free_[index] = free_[index]->next;
    } else {
        slot = carve(slot_size(index));
    }
    if (first_ == nullptr) first_ = slot;
    ++open_nodes_;
    return slot;
}

// A slot whose size is a multiple of 16 may hold a 16-aligned node (an
// extended-precision number); the others hold nodes aligned to 8 at most,
// which every slot's start is.
void* NodePool::carve(std::size_t size) {
    static_assert(sizeof(Block) <= kHeaderSize && kHeaderSize % 16 == 0, "a block's first slot must be 16-byte aligned");
    static_assert(kGrain == 8, "the padding below moves a slot by one grain");
    const std::uintptr_t pad = reinterpret_cast<std::uintptr_t>(cursor_) & ~size & kGrain;
    char* const at = cursor_ + pad;
    // Before the first block both are null, which sends it there too.
    if (limit_ - at < static_cast<std::ptrdiff_t>(size)) return carve_in_new_block(size);
    cursor_ = at + size;
    unpoison(at, size);
    return at;
}

void* NodePool::carve_in_new_block(std::size_t size) {
    Block* block = nullptr;
    if (limit_ != run_end_) {
        block = reinterpret_cast<Block*>(limit_);
        unpoison(block, sizeof(Block));
    } else {
        block = static_cast<Block*>(::operator new(next_run_, std::align_val_t{kBlockSize}));
        blocks_held.fetch_add(next_run_ / kBlockSize, std::memory_order_relaxed);
        block->next_run = runs_;
        block->run_size = next_run_;
        runs_ = block;
        run_end_ = reinterpret_cast<char*>(block) + next_run_;
        poison(reinterpret_cast<char*>(block) + sizeof(Block), next_run_ - sizeof(Block));
        next_run_ = std::min(2 * next_run_, kLargestRun);
    }
    block->pool = this;
    char* const at = reinterpret_cast<char*>(block) + kHeaderSize;
    limit_ = reinterpret_cast<char*>(block) + kBlockSize;
    cursor_ = at + size;
    unpoison(at, size);
    return at;
}

void NodePool::give_back(void* slot, std::size_t size) noexcept {
    mark_changed();
    const std::size_t index = slot_index(size);
    if (!owned_here(*this)) {
        poison(slot, slot_size(index));
        ThreadPools& here = thread_pools;
        if (here.batches == 0) {
            count_free(1);
            return;
        }
        if (here.batch_pool != this) {
            here.tell_batch();
            here.batch_pool = this;
        }
        ++here.batch_frees;
        return;
    }
    auto* freed = static_cast<FreeSlot*>(slot);
    freed->next = free_[index];
    free_[index] = freed;
    poison(slot, slot_size(index));
    --open_nodes_;
    // The thread's own pool goes as soon as it holds no node, so that its
    // blocks do not outlive the nodes made one at a time. The frees counted
    // from other threads are those the balance lost.
    ThreadPools& here = thread_pools;
    if (here.own == this && open_nodes_ == kOpenBias - balance_.load(std::memory_order_acquire)) {
        here.own = nullptr;
        close();
    }
}

void NodePool::close() noexcept {
    owner_.store(nullptr, std::memory_order_relaxed);
    count_free(kOpenBias - open_nodes_);
}

void NodePool::count_free(std::int64_t frees) noexcept {
    if (balance_.fetch_sub(frees, std::memory_order_acq_rel) == frees) delete this;
}

}  // namespace nettoyer::json_internal
