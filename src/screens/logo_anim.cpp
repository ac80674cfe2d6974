/*
 * EndLogoScene does the work and is registered by name; it destroys its own object, then requests
 * the home scene through the context.
 */
#include "screens/logo_anim.h"

#include "platform/core/scene.h"
#include "screens/scene_names.h"

namespace game {

plat::Handle<LogoAnim> LogoAnim::instance;

plat::MethodTable LogoAnim::DeclareMethods() { return plat::MethodTable().Add("EndLogoScene", &LogoAnim::EndLogoScene); }

void LogoAnim::Start() {
    if (!instance) instance = this;
}

void LogoAnim::EndLogoScene() {
    scene().Destroy(gameObject());
    ctx().scenes->LoadSceneAsync(scenes::kHome);
}

}  // namespace game
