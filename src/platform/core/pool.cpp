/*
 * Hands out small blocks from per-class free lists carved out of heap slabs, and passes other
 * sizes to the heap. Allocate pops a block, calling Refill when its class is empty, and Free
 * pushes it back. The lists, counters and slab list are shared state, touched under the busy_ lock
 * except in the destructor.
 */
#include "platform/core/pool.h"

#ifdef RV_POOL_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace plat {

void BlockPool::Poison([[maybe_unused]] void* p, [[maybe_unused]] std::size_t size) {
#ifdef RV_POOL_ASAN
    ASAN_POISON_MEMORY_REGION(p, size);
#endif
}

void BlockPool::Unpoison([[maybe_unused]] void* p, [[maybe_unused]] std::size_t size) {
#ifdef RV_POOL_ASAN
    ASAN_UNPOISON_MEMORY_REGION(p, size);
#endif
}

BlockPool::~BlockPool() {
    for (void* slab : slabs_) {
        Unpoison(slab, kSlabBytes);
        ::operator delete(slab);
    }
}

// The caller must hold the lock. Blocks of 48 bytes give 341 per slab, with the last 16 bytes
// unused.
void BlockPool::Refill(std::size_t cls) {
    const std::size_t block = (cls + 1) * kGranule;
    // A refill is a heap allocation like any other, and counts as one.
    auto* slab = static_cast<unsigned char*>(::operator new(kSlabBytes));
    slabs_.push_back(slab);
    // Threaded so the first block of the slab is handed out first.
    const std::size_t n = kSlabBytes / block;
    for (std::size_t i = n; i-- > 0;) {
        auto* b = reinterpret_cast<FreeBlock*>(slab + i * block);
        b->next = free_[cls];
        free_[cls] = b;
        Poison(b, block);
    }
    freeCount_[cls] += n;
}

void* BlockPool::Allocate(std::size_t size) {
    if (!Pooled(size)) return ::operator new(size);
    // Rounds up to a class: 16 bytes gives class 0, 17 gives class 1 with 32-byte blocks. Free
    // repeats this sum, so a different size would put the block on the wrong list.
    const std::size_t cls = (size - 1) / kGranule;
    const std::size_t block = (cls + 1) * kGranule;
    Lock lock(busy_);
    if (!free_[cls]) Refill(cls);
    FreeBlock* b = free_[cls];
    // Must precede the read of b->next, since the link lies inside the poisoned block.
    Unpoison(b, block);
    free_[cls] = b->next;
    --freeCount_[cls];
    ++inUse_[cls];
    return b;
}

void BlockPool::Free(void* p, std::size_t size) noexcept {
    if (!p) return;
    if (!Pooled(size)) {
        ::operator delete(p);
        return;
    }
    const std::size_t cls = (size - 1) / kGranule;
    Lock lock(busy_);
    auto* b = static_cast<FreeBlock*>(p);
    b->next = free_[cls];
    free_[cls] = b;
    // Poisoned only after the link is written into it.
    Poison(b, (cls + 1) * kGranule);
    ++freeCount_[cls];
    --inUse_[cls];
}

BlockPool::Stats BlockPool::stats() const {
    Lock lock(busy_);
    Stats s;
    s.slabs = slabs_.size();
    for (std::size_t c = 0; c < kClasses; ++c) {
        s.blocksInUse += inUse_[c];
        s.blocksFree += freeCount_[c];
    }
    return s;
}

BlockPool& ObjectPool() {
    static BlockPool* pool = new BlockPool;
    return *pool;
}

}  // namespace plat
