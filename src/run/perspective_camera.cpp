#include "run/perspective_camera.h"

namespace game {

void PerspectiveCamera::Start() { cam = GetComponent<plat::Camera>(); }

void PerspectiveCamera::OnPreRender() {
    plat::Camera* c = cam.Get();
    if (!c) return;
    // Start from the default every frame, so the shift follows field-of-view or aspect
    // changes and never compounds.
    c->ResetProjectionMatrix();
    projection = c->projectionMatrix();
    projection.at(0, 2) = 2.0f * lensShift.x;
    projection.at(1, 2) = 2.0f * lensShift.y;
    c->SetProjectionMatrix(projection);
}

}  // namespace game
