// The game's update order, group by group, earliest first. Within a group components keep
// creation order; every type not named here is in the default group.
#include "content/update_order.h"

#include "enemies/heli_copter.h"
#include "enemies/soldier_family.h"
#include "run/game_play.h"
#include "weapons/glass_break.h"
#include "weapons/gun_actions.h"
#include "weapons/gun_family.h"
#include "weapons/korvu_curser.h"

namespace game {

std::shared_ptr<const plat::UpdateOrder> GameUpdateOrder() {
    static const auto order = [] {
        auto o = std::make_shared<plat::UpdateOrder>();

        // 1. The run controller, first as it always was by being made first: it latches
        //    where the hero is (the soldiers turn towards it) and lets the world go again
        //    after a countdown, and the groups below read both in the same frame.
        o->Group<GamePlay>("run controller");

        // 2. Whatever a press can hit. Each one checks that a bullet is left, so it must
        //    look before a gun spends the press's bullet, or the last bullet hits nothing.
        o->Group<Korvu_Enemy_01,      // the soldiers
                 Korvu_Enemy_kneel,   //
                 Korvu_Enemy_Sheild,  //
                 HeliCopter,          // judges at the release
                 GlassBreak,          // judges at the release
                 KorvuCurser>         // the cursor's "shot" flash
            ("press targets");

        // 3. Everything else, in creation order. The state components (GunsRanges,
        //    GameManager) have no frame step, so their place does not matter.
        o->Default();

        // 4. The bullet spenders, once every target has judged the press.
        o->Group<FPSPistol,        // the six gun controllers
                 FPS_Dual_Pistol,  //
                 FPS_Shot_Gun,     //
                 FPS_Rifle,        //
                 FPS_SMG,          //
                 FPS_MachineGun,   //
                 GunActions>       // the gatling-style controller
            ("bullet spenders");

        return std::shared_ptr<const plat::UpdateOrder>(std::move(o));
    }();
    return order;
}

}  // namespace game
