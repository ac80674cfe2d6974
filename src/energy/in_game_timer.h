#pragma once
// The energy refill clock and its countdown text. Energy comes back one unit per refill
// interval ("homeAdsUpdateTime" minutes of the GameAssets record) up to a full 16, also
// while the game is closed: the start of the running interval is stored as a local date
// and time, and the time away is caught up at the next start.
#include "platform/core/object.h"
#include "platform/core/ui.h"

#include <cstdint>
#include <optional>
#include <string>

namespace game {

inline constexpr int kFullEnergy = 16;

class InGameTimer : public plat::Behaviour<InGameTimer> {
public:
    static plat::Handle<InGameTimer> instance;
    static plat::MethodTable DeclareMethods();

    plat::Handle<plat::UIText> txt;  // the countdown, on this object
    int mins = 0, secs = 0;          // what the countdown shows
    std::int64_t travelTime = 0;     // seconds since the stored start of the interval

    // The refill interval in minutes; 0 until the record is read.
    int interval() const { return interval_; }
    // False when the record is missing or its interval is not positive: then time grants
    // nothing and the countdown stands at "00 : 00".
    bool refilling() const { return refilling_; }
    // Minutes from an empty interval to full energy at the present level.
    std::int64_t maxTime() const;

    void Start() override;
    void Describe(Description& out) const override;

    // Restarts the interval now.
    void StoreTimeDate();
    // Measures the time since the interval started, updates the countdown figures and
    // grants a unit once strictly more than one interval has passed.
    void CheckTotalSecs();
    // Called by name every second: the check above, then the countdown text.
    void ClickTimer();

    // "10 : 00" for 10 minutes and 60 seconds left in the minute, as the countdown reads.
    static std::string Format(int mins, int secs);

private:
    bool LoadInterval();
    std::optional<std::int64_t> StoredMoment() const;
    std::int64_t Now() const;
    void SetText(const std::string& s);
    int interval_ = 0;
    bool refilling_ = false;
};

}  // namespace game
