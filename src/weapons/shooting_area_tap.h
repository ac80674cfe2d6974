#pragma once
// A diagnostic on the object that marks the shooting area: it notes presses that land on
// it, and does nothing else. The area itself is the test in weapons/shooting_area.h.
#include "platform/core/object.h"

#include <string_view>

namespace game {

class ShootingArea : public plat::Component {
public:
    static constexpr std::string_view kTappedLine = "tapped";

    void OnPressBegan() override;
};

}  // namespace game
