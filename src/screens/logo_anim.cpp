#include "screens/logo_anim.h"

#include "content/home_scene.h"

namespace game {

plat::Handle<LogoAnim> LogoAnim::instance;

plat::MethodTable LogoAnim::DeclareMethods() { return plat::MethodTable().Add("EndLogoScene", &LogoAnim::EndLogoScene); }

void LogoAnim::Start() {
    if (!instance) instance = this;
}

void LogoAnim::EndLogoScene() {
    scene().Destroy(gameObject());
    ctx().scenes->LoadSceneAsync(kHomeScene);
}

}  // namespace game
