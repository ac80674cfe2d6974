#include "platform/anim/anim_system.h"

#include "platform/anim/animator.h"
#include "platform/core/handle.h"
#include "platform/core/scene.h"

#include <vector>

namespace plat {

void AnimSystem::Step(Scene& scene, float dt) {
    // Event handlers may create or destroy animators, so walk a copy of handles rather
    // than the registry itself.
    const auto& registry = scene.Registry<Animator>();
    const std::vector<Handle<Animator>> batch(registry.begin(), registry.end());
    for (const Handle<Animator>& h : batch) {
        Animator* a = h.Get();
        if (!a || a->destroyed()) continue;
        a->NoteActive(a->gameObject().activeInHierarchy());
        // Like every per-frame hook, animation waits for the component's Start.
        if (a->started() && a->isActiveAndEnabled()) a->Advance(dt);
    }
}

}  // namespace plat
