/*
 * Targets join the scene's registry on attach and leave it on detach, so the mark can poll them
 * without being wired to each. A target touches its sprite only when its locked state changes,
 * while the mark asks the registry afresh on every pre-render.
 */
#include "weapons/lock_on.h"

#include "platform/core/scene.h"
#include "run/game_play.h"

#include <algorithm>

namespace game {

void LockOnTarget::OnAttach() { scene().Registry<LockOnTarget>().push_back(this); }
void LockOnTarget::OnDetach() { std::erase(scene().Registry<LockOnTarget>(), this); }

bool LockOnTarget::locked() const {
    return inReach && isActiveAndEnabled() && gameObject().activeInHierarchy() && inReach();
}

void LockOnTarget::SetLockedSprite(std::string name) {
    lockedSprite_ = name;
    // While the locked picture is worn, spare_ holds the idle one and must not be overwritten; the
    // new name then waits for the unlock.
    if (!wearing_) spare_ = std::move(name);
}

void LockOnTarget::OnPreRender() {
    if (lockedSprite_.empty()) return;
    auto* sprite = sprite_.Get(gameObject());
    if (!sprite) return;
    const bool wear = locked();
    if (wear == wearing_) return;
    // One swap serves both directions, because spare_ holds whichever picture is not showing.
    sprite->sprite.swap(spare_);
    if (wear) {
        idleColor_ = sprite->color;
        sprite->color = lockedColor;
    } else {
        sprite->color = idleColor_;
        if (spare_ != lockedSprite_) spare_ = lockedSprite_;  // changed while worn
    }
    wearing_ = wear;
}

bool LockOnMark::AnyLocked(plat::Scene& scene) {
    const GamePlay* gp = GamePlay::instance.Get();
    if (!gp || !gp->gameOngoing || gp->bulletsCount <= 0) return false;
    const auto& targets = scene.Registry<LockOnTarget>();
    return std::any_of(targets.begin(), targets.end(), [](const LockOnTarget* t) { return t && t->locked(); });
}

void LockOnMark::OnPreRender() {
    plat::GameObject* m = mark.Get();
    if (!m) return;
    const bool show = AnyLocked(scene());
    if (m->activeSelf() != show) m->SetActive(show);
}

}  // namespace game
