// The block pool keeps freed blocks for reuse, aligns every block, and leaves what it does
// not pool to the heap.
#include "platform/core/pool.h"

#include "platform/core/context.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

#ifdef RV_POOL_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace {

bool Aligned(const void* p, std::size_t a) { return reinterpret_cast<std::uintptr_t>(p) % a == 0; }

TEST(BlockPool, AFreedBlockIsHandedOutAgainForAnySizeOfItsClass) {
    plat::BlockPool pool;
    void* a = pool.Allocate(40);
    std::memset(a, 0xAB, 40);
    pool.Free(a, 40);
    // 33..48 bytes share a class.
    void* b = pool.Allocate(48);
    EXPECT_EQ(a, b);
    void* c = pool.Allocate(33);
    EXPECT_NE(c, b);
    pool.Free(b, 48);
    pool.Free(c, 33);
    const auto s = pool.stats();
    EXPECT_EQ(s.slabs, 1u);
    EXPECT_EQ(s.blocksInUse, 0u);
}

TEST(BlockPool, ASteadyChurnNeedsNoMoreSlabs) {
    plat::BlockPool pool;
    std::vector<void*> live;
    for (int round = 0; round < 50; ++round) {
        for (std::size_t size = 1; size <= plat::BlockPool::kMaxBlock; size += 7) live.push_back(pool.Allocate(size));
        std::size_t size = 1;
        for (void* p : live) {
            pool.Free(p, size);
            size += 7;
        }
        live.clear();
    }
    const auto s = pool.stats();
    EXPECT_EQ(s.blocksInUse, 0u);
    // One slab for each class the sizes touched, made in the first round only.
    std::set<std::size_t> classes;
    for (std::size_t size = 1; size <= plat::BlockPool::kMaxBlock; size += 7)
        classes.insert((size - 1) / plat::BlockPool::kGranule);
    EXPECT_EQ(s.slabs, classes.size());
}

TEST(BlockPool, EveryBlockIsAlignedAndDistinct) {
    plat::BlockPool pool;
    struct Case {
        std::size_t size, count;
    };
    // Enough of the smallest and largest classes to take more than one slab.
    const Case cases[] = {{1, 2000}, {16, 10}, {17, 10}, {255, 100}, {plat::BlockPool::kMaxBlock, 100}};
    std::set<void*> seen;
    std::vector<std::pair<void*, std::size_t>> live;
    for (const Case& c : cases)
        for (std::size_t i = 0; i < c.count; ++i) {
            void* p = pool.Allocate(c.size);
            EXPECT_TRUE(Aligned(p, plat::BlockPool::kGranule)) << c.size;
            EXPECT_TRUE(seen.insert(p).second) << "handed out twice: " << c.size;
            std::memset(p, 0x5A, c.size);  // the whole block is usable
            live.emplace_back(p, c.size);
        }
    for (auto [p, size] : live) pool.Free(p, size);
    EXPECT_EQ(pool.stats().blocksInUse, 0u);
}

TEST(BlockPool, LargeAndEmptySizesGoToTheHeap) {
    plat::BlockPool pool;
    for (std::size_t size : {std::size_t{0}, plat::BlockPool::kMaxBlock + 1, std::size_t{4096}, std::size_t{1} << 20}) {
        void* p = pool.Allocate(size);
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(Aligned(p, alignof(std::max_align_t)));
        if (size) std::memset(p, 0, size);
        pool.Free(p, size);
        EXPECT_EQ(pool.stats().slabs, 0u) << size;
    }
    pool.Free(nullptr, 8);  // like delete of a null pointer
}

// Objects and components use it through their class's operator new; an over-aligned
// component still gets its alignment.
struct alignas(64) WideComponent : plat::Component {
    float lanes[16] = {};
};

TEST(BlockPool, ObjectsAndOddlyAlignedComponentsComeOutAligned) {
    plat::Context ctx;
    plat::Scene scene{"test", ctx};
    plat::GameObject& o = scene.CreateObject("Wide");
    for (int i = 0; i < 4; ++i) {
        auto& w = o.AddComponent<WideComponent>();
        EXPECT_TRUE(Aligned(&w, 64));
    }
    EXPECT_TRUE(Aligned(&o, alignof(plat::GameObject)));
}

#ifdef RV_POOL_ASAN
TEST(BlockPool, AFreedBlockIsPoisonedUntilHandedOutAgain) {
    plat::BlockPool pool;
    void* p = pool.Allocate(64);
    EXPECT_FALSE(__asan_address_is_poisoned(p));
    pool.Free(p, 64);
    EXPECT_TRUE(__asan_address_is_poisoned(p));
    EXPECT_TRUE(__asan_address_is_poisoned(static_cast<char*>(p) + 63));
    EXPECT_EQ(pool.Allocate(64), p);
    EXPECT_FALSE(__asan_address_is_poisoned(static_cast<char*>(p) + 63));
    pool.Free(p, 64);
}

TEST(BlockPoolDeathTest, UseOfADestroyedObjectIsReported) {
    auto use = [] {
        plat::Context ctx;
        plat::Scene scene{"test", ctx};
        auto* o = new plat::GameObject(scene, "Gone");
        delete o;
        volatile int layer = o->layer();  // NOLINT: the use after free on purpose
        (void)layer;
    };
    EXPECT_DEATH(use(), "heap-use-after-free");
}
#endif

}  // namespace
