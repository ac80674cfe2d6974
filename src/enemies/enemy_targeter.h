#pragma once
// A gunman's targeting zone: starts and stops the cursor as the hero comes and goes, and
// shows the cursor only while the hero is inside and the gunman may still shoot.
#include "platform/core/collider.h"
#include "platform/core/object.h"

namespace game {

class TargetAnimController;

class EnemyTargeter : public plat::Component {
public:
    bool canShoot = false;
    bool thisIsActive = true;
    plat::Handle<plat::GameObject> cursur;
    plat::Handle<TargetAnimController> tarAnimCntrl;

    void Start() override;
    void Update() override;
    void OnTriggerEnter(plat::Collider& other) override;
    void OnTriggerExit(plat::Collider& other) override;
};

}  // namespace game
