#pragma once
// Generation-checked handles. Every scene object and component is Tracked: it owns a
// slot in one process-wide table while it lives. A Handle remembers (slot, generation)
// and reads empty once its target is gone, even if the target's whole scene (or engine)
// was destroyed. The table is process-wide for exactly that reason.
#include <cstdint>

namespace plat {

class Tracked {
public:
    Tracked();
    virtual ~Tracked();
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked&) = delete;

    std::uint32_t slot() const { return slot_; }
    std::uint32_t generation() const { return generation_; }

    // Resolves a (slot, generation) pair; nullptr when the target is gone.
    static Tracked* Resolve(std::uint32_t slot, std::uint32_t generation);
    static std::uint32_t LiveCount();

private:
    std::uint32_t slot_;
    std::uint32_t generation_;
};

template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* target) {  // NOLINT: implicit on purpose, handles are made from pointers everywhere
        if (target) {
            slot_ = target->slot();
            generation_ = target->generation();
        }
    }
    T* Get() const {
        if (generation_ == 0) return nullptr;
        return static_cast<T*>(Tracked::Resolve(slot_, generation_));
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    void Reset() { slot_ = generation_ = 0; }
    friend bool operator==(const Handle& a, const Handle& b) {
        return a.slot_ == b.slot_ && a.generation_ == b.generation_;
    }
    bool operator==(const T* p) const { return Get() == p; }

private:
    std::uint32_t slot_ = 0;
    std::uint32_t generation_ = 0;  // 0 = never set
};

}  // namespace plat
