#include "run/helmet_actions.h"

#include "platform/anim/animator.h"
#include "platform/core/log.h"
#include "run/effect_names.h"
#include "run/game_play.h"
#include "state/game_manager.h"

namespace game {

namespace {
void Show(const plat::Handle<plat::GameObject>& o, bool show) {
    if (auto* obj = o.Get()) obj->SetActive(show);
}
}  // namespace

void HelmetActions::Start() {
    rendImg = GetComponent<plat::UIImage>();
    Show(otherAssets, false);
    ChangeHelmetAction();
}

void HelmetActions::ShowPicture(std::size_t index) {
    // A scene with fewer pictures keeps the one it shows rather than reading past the end.
    if (index >= img.size()) {
        plat::log::Warn("helmet", "no helmet picture {} (only {})", index, img.size());
        return;
    }
    if (auto* image = rendImg.Get()) image->sprite = img[index];
}

void HelmetActions::ShowPointers(bool show) {
    for (const auto& p : pointers) Show(p, show);
}

void HelmetActions::ChangeHelmetAction() {
    GamePlay* gp = GamePlay::instance.Get();
    if (!gp) return;
    const bool ui = gp->displayUI, going = gp->gameOngoing, moving = gp->BuildingsPan;

    if (!ui && going && !moving) {
        ShowPicture(2);
        ShowPointers(false);
        Show(pauseBtn, false);
        Show(otherAssets, false);
        Show(shatterGlass, false);
    } else if (ui && going && !moving) {
        ShowPicture(0);
        ShowPointers(true);
        Show(pauseBtn, false);
        Show(otherAssets, true);
        Show(shatterGlass, false);
    } else if (ui && going && moving) {
        ShowPicture(0);
        ShowPointers(true);
        Show(pauseBtn, true);
        Show(otherAssets, true);
        Show(shatterGlass, false);
        gp->PlaySound();
        // Every entry counts, so each resume after a pause or a continue is a new start.
        if (ctx().analytics) ctx().analytics->Progression(plat::ProgressionStatus::Start, fx::kProgressionGame);
    } else if (ui && !going && !moving) {
        ShowPicture(1);
        ShowPointers(true);
        Show(pauseBtn, false);
        Show(otherAssets, true);
        Show(shatterGlass, true);
        if (auto* glass = shatterGlass.Get())
            if (auto* anim = glass->GetComponent<plat::Animator>()) anim->SetTrigger(fx::kGlassBreak);
        if (MusicAllowed())
            if (auto* src = audioScr.Get()) src->PlayOneShot(audioClp, 1.0f);
    }
    // Any other combination (a pause, for one) leaves the helmet as it is.
}

}  // namespace game
