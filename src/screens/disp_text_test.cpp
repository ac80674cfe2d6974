/*
 * Rewrites one text each frame, chosen by the object's name. The "Resol" branch needs only the
 * screen and returns early; the run's figures wait for a GamePlay, and any other name leaves the
 * text as it is.
 */
#include "screens/disp_text_test.h"

#include "run/game_play.h"

#include <string>

namespace game {

void DispText_test::Start() { txt = GetComponent<plat::UIText>(); }

void DispText_test::Update() {
    plat::UIText* t = txt.Get();
    GamePlay* gp = GamePlay::instance.Get();
    if (!t) return;
    const std::string& name = gameObject().name();
    if (name == "Resol") {
        const plat::Screen& s = *ctx().screen;
        t->text = std::to_string(s.width()) + " ---- " + std::to_string(s.height());
        return;
    }
    if (!gp) return;
    if (name == "Distance") t->text = std::to_string(gp->distanceTravelled) + "m";
    if (name == "Enemy") t->text = std::to_string(gp->deadCount);
    if (name == "Bullets") t->text = std::to_string(gp->bulletsCount);
}

}  // namespace game
