/*
 * Counts the steps that are overdue without taking them: 0.05 s late at a 0.02 s period gives 1 +
 * 2 = 3.
 */
#include "frontend/logic_clock.h"

#include <algorithm>
#include <cmath>

namespace fe {

int LogicClock::Due(double now, double period) {
    if (!(now >= next_)) return 0;
    if (now - next_ > kMaxDebt) next_ = now - kMaxDebt;
    if (!(period > 0)) return 1;
    const double behind = std::floor((now - next_) / period);
    return 1 + static_cast<int>(std::min<double>(behind, kMaxBatch - 1));
}

}  // namespace fe
