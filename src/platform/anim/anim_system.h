#pragma once
// The animation phase of a frame: after scheduled calls, before the picture.
namespace plat {

class Scene;

struct AnimSystem {
    // Advances every animator of the scene, in creation order, by `dt` scaled seconds
    // (see animator.h for what one advance does). Animators made during the step wait
    // for the next frame.
    static void Step(Scene& scene, float dt);
};

}  // namespace plat
