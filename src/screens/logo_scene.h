#pragma once
// The first scene of a launch: puts up its copy of the logo, deepens its sting and marks
// the title as unseen for this launch.
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/ui/component_types.h"

namespace game {

class LogoScene : public plat::Behaviour<LogoScene> {
public:
    static constexpr float kStingPitch = 0.45f;

    plat::Template logo;  // the logo object, copied on start (set by the scene builder)
    plat::Handle<plat::GameObject> logoCopy;

    void Start() override;
};

}  // namespace game
