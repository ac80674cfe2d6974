#include "platform/anim/anim_system.h"

#include "platform/anim/animator.h"
#include "platform/core/scene.h"

#include <cassert>
#include <vector>

namespace plat {

void AnimSystem::Step(Scene& scene, float dt) {
    // Event handlers may create animators, which join the end of the registry and wait
    // for next frame; nothing leaves it before the frame's end (destruction is deferred),
    // so an index loop up to the count at the start sees exactly the animators there were.
    const std::vector<Animator*>& registry = scene.Registry<Animator>();
    const std::size_t count = registry.size();
    for (std::size_t i = 0; i < count && i < registry.size(); ++i) {
        Animator* a = registry[i];
        if (a->destroyed()) continue;
        a->NoteActive(a->gameObject().activeInHierarchy());
        // Like every per-frame hook, animation waits for the component's Start.
        if (a->started() && a->isActiveAndEnabled()) a->Advance(dt);
    }
    assert(registry.size() >= count && "an animator left its scene in the middle of a frame");
}

}  // namespace plat
