#pragma once
// A track set travelling towards the hero: it asks the run controller for its successor
// once, when it passes its spawn point, and removes itself once it is behind the hero or
// when the whole track is cleared.
#include "platform/core/object.h"

namespace game {

class BuildingsMovements : public plat::Component {
public:
    float currPosi = 0;
    float lastPosi = -100.0f;
    float spwanPosi = 0;
    bool newSpwan = true;

    void Start() override;
    void Update() override;
};

}  // namespace game
