/*
 * Keeps delayed calls in a binary heap whose front is the earliest due, so adding a call or taking
 * the next one is cheap, while cancelling scans them all.
 */
#include "platform/core/scheduler.h"

#include "platform/core/object.h"

#include <algorithm>

namespace plat {

void Scheduler::Schedule(Component& target, const MethodTable::Entry& method, double due,
                         std::string arg) {
    heap_.push_back({due, nextSeq_++, Handle<Component>(&target), &method, std::move(arg)});
    std::push_heap(heap_.begin(), heap_.end(), Later);
}

void Scheduler::RunDue(double now) {
    const std::uint64_t limit = nextSeq_;
    std::vector<Call> deferred;
    while (!heap_.empty() && heap_.front().due <= now) {
        std::pop_heap(heap_.begin(), heap_.end(), Later);
        // Taken out before it runs: the method may schedule more calls, which can reallocate the
        // vector.
        Call call = std::move(heap_.back());
        heap_.pop_back();
        if (call.seq >= limit) {
            // Pushed straight back, a call already due would be popped again without end.
            deferred.push_back(std::move(call));
            continue;
        }
        Component* c = call.target.Get();
        if (!c || c->destroyed()) continue;
        running_ = true;
        runningDue_ = call.due;
        call.method->fn(*c, call.arg);
        running_ = false;
    }
    for (auto& call : deferred) {
        heap_.push_back(std::move(call));
        std::push_heap(heap_.begin(), heap_.end(), Later);
    }
}

void Scheduler::Cancel(const Component& target) {
    std::erase_if(heap_, [&](const Call& c) { return c.target.Get() == &target; });
    // Erasing breaks the heap order that later pushes and pops rely on.
    std::make_heap(heap_.begin(), heap_.end(), Later);
}

}  // namespace plat
