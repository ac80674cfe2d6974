#pragma once
// Lock-on: the player sees when the next shot hits. A LockOnTarget is something a shot can
// hit (a gunman, a helicopter) and says when it is in the gun's reach; while locked it
// wears its locked picture. The crosshair's LockOnMark shows its mark while any target is
// locked. Both only read the game's state, after the frame's logic, and change no rule.
#include "platform/core/component_cache.h"
#include "platform/core/object.h"
#include "platform/core/render.h"
#include "platform/ui/component_types.h"

#include <functional>
#include <string>

namespace game {

class LockOnTarget : public plat::Component {
public:
    std::function<bool()> inReach;  // set by the builder; none is never locked
    plat::Color32 lockedColor{255, 255, 255, 255};

    // On this object's sprite while locked; empty (the default): the sprite is kept.
    void SetLockedSprite(std::string name);
    const std::string& lockedSprite() const { return lockedSprite_; }

    bool locked() const;
    void OnPreRender() override;

protected:
    void OnAttach() override;
    void OnDetach() override;

private:
    std::string lockedSprite_;
    // The picture not on the sprite: the locked one while idle, the idle one while locked.
    // Swapped with the sprite's, so wearing and leaving the locked picture allocates nothing.
    std::string spare_;
    plat::Color32 idleColor_;
    bool wearing_ = false;
    plat::ComponentCache<plat::SpriteRenderer> sprite_;
};

class LockOnMark : public plat::Component {
public:
    plat::Handle<plat::GameObject> mark;  // shown while a target is locked

    static void Fields(plat::FieldTable<LockOnMark>& f) { f.Field("mark", &LockOnMark::mark); }
    void OnPreRender() override;

    // Whether any target of `scene` is locked while the run goes on.
    static bool AnyLocked(plat::Scene& scene);
};

}  // namespace game
