#pragma once
// Shifts the camera's image off-axis without moving the camera, by editing its
// projection just before it draws.
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/render.h"

namespace game {

class PerspectiveCamera : public plat::Component {
public:
    plat::Vec2 lensShift{0, 0};
    plat::Handle<plat::Camera> cam;  // the camera on the same object, taken on start
    plat::Mat4 projection;           // the last projection handed to the camera

    void Start() override;
    void OnPreRender() override;
};

}  // namespace game
