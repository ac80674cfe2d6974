#pragma once
// The loading screen's bar: starts the background load of the run and follows it. A load
// is ready at 0.9 (the switch takes the rest), so the bar is full there.
#include "platform/core/object.h"
#include "platform/core/services.h"
#include "platform/core/ui.h"
#include "platform/ui/component_types.h"

#include <memory>
#include <string>

namespace game {

class GameLoaderScene : public plat::Behaviour<GameLoaderScene> {
public:
    static constexpr float kReady = 0.9f;
    static void Fields(plat::FieldTable<GameLoaderScene>& f) {
        f.Field("loadSceneName", &GameLoaderScene::loadSceneName).Field("slider", &GameLoaderScene::slider);
    }

    std::string loadSceneName;
    plat::Handle<plat::UISlider> slider;  // its own unless set

    void Start() override;
    void Update() override;

    // How full the bar is at a load's progress.
    static float BarValue(float progress);
    const plat::AsyncLoad* load() const { return op_.get(); }

private:
    std::shared_ptr<plat::AsyncLoad> op_;
};

}  // namespace game
