#pragma once
// The animation phase of a frame: after scheduled calls, before the picture.
namespace plat {

class Scene;

struct AnimSystem {
    // Advances every started, active and enabled animator of the scene, in creation
    // order, by `dt` scaled seconds (see animator.h for what one advance does). An
    // animator made during the step waits for its Start, next frame.
    static void Step(Scene& scene, float dt);
};

}  // namespace plat
