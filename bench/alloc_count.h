#pragma once
// Counts heap allocations in this benchmark executable: every operator new, in any thread,
// since the start of the process. A frame's allocations are the difference around it.
#include <cstdint>

namespace bench {

std::uint64_t AllocationCount();

}  // namespace bench
