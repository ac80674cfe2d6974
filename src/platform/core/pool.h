#pragma once
// Small blocks for what is made and dropped in numbers (scene objects, components, their
// lists): a set spawn makes hundreds and a set leaving drops as many, so the blocks are
// kept for the next set instead of going back to the heap each time.
//
// Blocks come in size classes of kGranule bytes up to kMaxBlock; each class keeps its freed
// blocks on a free list and refills from the heap a slab at a time. Larger sizes go to the
// heap. Slabs go back to the heap only with the pool. A lock keeps it safe from any thread;
// the engine makes its objects on the main thread, so it is never contended.
#include <array>
#include <atomic>
#include <cstddef>
#include <new>
#include <thread>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define RV_POOL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RV_POOL_ASAN 1
#endif
#endif

namespace plat {

class BlockPool {
public:
    static constexpr std::size_t kGranule = 16;  // also every block's alignment
    static constexpr std::size_t kMaxBlock = 512;
    static constexpr std::size_t kSlabBytes = 16 * 1024;
    static constexpr std::size_t kClasses = kMaxBlock / kGranule;
    static_assert(kGranule >= alignof(std::max_align_t));

    struct Stats {
        std::size_t slabs = 0;        // heap allocations the pool made (refills)
        std::size_t blocksInUse = 0;  // handed out and not given back
        std::size_t blocksFree = 0;   // kept for reuse
    };

    BlockPool() = default;
    ~BlockPool();
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;

    // `size` bytes aligned to kGranule; sizes over kMaxBlock (or 0) come from the heap.
    void* Allocate(std::size_t size);
    // `size` must be what the block was allocated with.
    void Free(void* p, std::size_t size) noexcept;
    static bool Pooled(std::size_t size) { return size > 0 && size <= kMaxBlock; }
    Stats stats() const;

private:
    struct FreeBlock {
        FreeBlock* next;
    };
    // A freed block is poisoned under the address sanitizer, so a read through a stale
    // pointer is reported until the block is handed out again.
    static void Poison(void* p, std::size_t size);
    static void Unpoison(void* p, std::size_t size);
    void Refill(std::size_t cls);

    class Lock {
    public:
        explicit Lock(std::atomic_flag& f) : f_(f) {
            while (f_.test_and_set(std::memory_order_acquire)) std::this_thread::yield();
        }
        ~Lock() { f_.clear(std::memory_order_release); }
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        std::atomic_flag& f_;
    };

    mutable std::atomic_flag busy_;  // clear from the start (C++20)
    std::array<FreeBlock*, kClasses> free_{};
    std::array<std::size_t, kClasses> inUse_{};
    std::array<std::size_t, kClasses> freeCount_{};
    std::vector<void*> slabs_;
};

// The process-wide pool the engine's objects draw from. Never destroyed: objects held by
// statics may outlive any other owner.
BlockPool& ObjectPool();

// What the engine's class-level operator new/delete call. Under the address sanitizer they
// go straight to the heap, so its quarantine keeps catching use after free of objects (a
// pool hands a freed block out again at the next allocation of that size).
#ifdef RV_POOL_ASAN
inline void* PooledNew(std::size_t size) { return ::operator new(size); }
inline void PooledDelete(void* p, std::size_t) noexcept { ::operator delete(p); }
#else
inline void* PooledNew(std::size_t size) { return ObjectPool().Allocate(size); }
inline void PooledDelete(void* p, std::size_t size) noexcept { ObjectPool().Free(p, size); }
#endif

// A base for classes made in numbers (scene objects, components): their operator new and
// delete draw from ObjectPool. Sized delete gets the size of the object's own class through
// the virtual destructor; over-aligned classes go to the heap.
struct PoolAllocated {
    static void* operator new(std::size_t size) { return PooledNew(size); }
    static void operator delete(void* p, std::size_t size) noexcept { PooledDelete(p, size); }
    static void* operator new(std::size_t size, std::align_val_t a) { return ::operator new(size, a); }
    static void operator delete(void* p, std::size_t, std::align_val_t a) noexcept {
        ::operator delete(p, a);
    }
};

// A standard allocator over ObjectPool, for the small lists every object keeps.
template <class T>
struct PoolAllocator {
    using value_type = T;
    PoolAllocator() = default;
    template <class U>
    PoolAllocator(const PoolAllocator<U>&) noexcept {}  // NOLINT: converting, as allocators are
    T* allocate(std::size_t n) {
        static_assert(alignof(T) <= BlockPool::kGranule);
        if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(PooledNew(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { PooledDelete(p, n * sizeof(T)); }
    friend bool operator==(const PoolAllocator&, const PoolAllocator&) { return true; }
};

}  // namespace plat
