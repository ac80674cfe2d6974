#pragma once
// Calls of a component's registered method after a delay of scaled time. Calls are
// ordered by (due time, sequence), so equal due times keep the order they were made in.
// A call whose component is gone is dropped; calls also run on inactive objects, like a
// timer that nobody looks at.
#include "platform/core/handle.h"
#include "platform/core/methods.h"

#include <cstdint>
#include <string>
#include <vector>

namespace plat {

class Component;

class Scheduler {
public:
    void Schedule(Component& target, const MethodTable::Entry& method, double due,
                  std::string arg = {});
    // Runs every call due at `now` that was scheduled before this call began; calls made
    // while running wait for the next frame even with a zero delay, so a method that
    // reschedules itself can never spin the frame forever.
    void RunDue(double now);
    void Cancel(const Component& target);
    // While a call runs, its own due time: a call that schedules the next one of a chain
    // counts from there, so a chain keeps its rate instead of rounding up to whole frames.
    const double* runningDue() const { return running_ ? &runningDue_ : nullptr; }
    void Clear() { heap_.clear(); }
    std::size_t pending() const { return heap_.size(); }

private:
    struct Call {
        double due;
        std::uint64_t seq;
        Handle<Component> target;
        const MethodTable::Entry* method;
        std::string arg;
    };
    static bool Later(const Call& a, const Call& b) {
        return a.due != b.due ? a.due > b.due : a.seq > b.seq;
    }
    std::vector<Call> heap_;
    std::uint64_t nextSeq_ = 0;
    bool running_ = false;
    double runningDue_ = 0;
};

}  // namespace plat
