#pragma once
// Shows the equipped gun and hides the other five, once, when the run scene starts: a
// gun equipped in the armoury during a run waits for the next run.
#include "platform/core/object.h"
#include "state/game_data.h"

#include <array>

namespace game {

class PlayerGuns : public plat::Component {
public:
    // In gun-index order, 0 to 5; filled by the scene.
    std::array<plat::Handle<plat::GameObject>, kGunCount> playerGuns;

    void Start() override;
};

}  // namespace game
