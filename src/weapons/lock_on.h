#pragma once
// Lock-on: the player sees when the next shot hits. A LockOnTarget is something a shot can
// hit (a gunman, a helicopter) and says when it is in the gun's reach; while locked it
// wears its locked picture. The crosshair's LockOnMark shows its mark while any target is
// locked. Both only read the game's state, after the frame's logic, and change no rule.
#include "platform/core/object.h"
#include "platform/core/render.h"
#include "platform/ui/component_types.h"

#include <functional>
#include <string>

namespace game {

class LockOnTarget : public plat::Component {
public:
    std::function<bool()> inReach;  // set by the builder; none is never locked
    std::string lockedSprite;       // on this object's sprite while locked; empty: kept
    plat::Color32 lockedColor{255, 255, 255, 255};

    bool locked() const;
    void OnPreRender() override;

protected:
    void OnAttach() override;
    void OnDetach() override;

private:
    std::string idleSprite_;
    plat::Color32 idleColor_;
    bool wearing_ = false;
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
