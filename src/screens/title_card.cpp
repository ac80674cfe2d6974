/*
 * Sets up frame pacing and screen size, then loads the next scene once EndScene is called. A size
 * is chosen only while the stored width is 0, and the stored pair is what gets applied.
 */
#include "screens/title_card.h"

#include "platform/core/log.h"
#include "platform/core/prefs_api.h"
#include "state/pref_keys.h"

namespace game {

plat::MethodTable TitleCard::DeclareMethods() { return plat::MethodTable().Add("EndScene", &TitleCard::EndScene); }

std::pair<int, int> TitleCard::ChosenResolution(int w, int h) {
    // Big screens get a fixed size that phones of that class draw comfortably.
    if (w >= 1921) return {1440, 800};
    // Three quarters, dividing first in whole numbers: 1920 x 1080 gives 1440 x 810, and a width
    // of 1366 gives 341 * 3 = 1023.
    if (w >= 1280) return {w / 4 * 3, h / 4 * 3};
    return {w, h};
}

void TitleCard::Start() {
    plat::Context& c = ctx();
    if (c.time) {
        c.time->SetVSyncCount(0);
        c.time->SetTargetFrameRate(kFrameRate);
        c.time->SetSleepTimeout(plat::kSleepNever);
    }
    plat::Screen* screen = c.screen;
    // Comes after the pacing, which is therefore set even without a screen.
    if (!screen) return;
    plat::Prefs& prefs = *c.prefs;
    if (prefs.GetInt(keys::ScreenWidth) == 0) {
        auto [w, h] = ChosenResolution(screen->width(), screen->height());
        prefs.SetInt(keys::ScreenWidth, w);
        prefs.SetInt(keys::ScreenHeight, h);
    }
    screen->SetResolution(prefs.GetInt(keys::ScreenWidth), prefs.GetInt(keys::ScreenHeight), screen->fullScreen());
}

void TitleCard::EndScene() {
    if (newSceneName.empty()) {
        plat::log::Error("TitleCard", "no scene to go on to");
        return;
    }
    ctx().scenes->LoadSceneAsync(newSceneName);
}

}  // namespace game
