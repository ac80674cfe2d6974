#include "platform/core/handle.h"

#include <cassert>
#include <vector>

namespace plat {
namespace {

struct Slot {
    Tracked* target = nullptr;
    std::uint32_t generation = 1;
};

// Objects are made, destroyed and resolved on the main thread only, so the table
// needs no lock (handles are resolved many times a frame).
struct Table {
    std::vector<Slot> slots{1};  // slot 0 unused
    std::vector<std::uint32_t> free;
    std::uint32_t live = 0;
};

Table& GetTable() {
    static Table table;
    return table;
}

}  // namespace

Tracked::Tracked() {
    Table& t = GetTable();
    if (!t.free.empty()) {
        slot_ = t.free.back();
        t.free.pop_back();
    } else {
        slot_ = static_cast<std::uint32_t>(t.slots.size());
        t.slots.emplace_back();
    }
    Slot& s = t.slots[slot_];
    s.target = this;
    generation_ = s.generation;
    ++t.live;
}

Tracked::~Tracked() {
    Table& t = GetTable();
    Slot& s = t.slots[slot_];
    assert(s.target == this && "slot table out of step");
    s.target = nullptr;
    // Generation 0 means "never set" in a handle, so skip it on wrap-around.
    if (++s.generation == 0) s.generation = 1;
    t.free.push_back(slot_);
    --t.live;
}

Tracked* Tracked::Resolve(std::uint32_t slot, std::uint32_t generation) {
    Table& t = GetTable();
    if (slot == 0 || slot >= t.slots.size()) return nullptr;
    const Slot& s = t.slots[slot];
    return s.generation == generation ? s.target : nullptr;
}

std::uint32_t Tracked::LiveCount() {
    Table& t = GetTable();
    return t.live;
}

}  // namespace plat
