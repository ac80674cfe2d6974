#pragma once
// The helmet overlay: its picture and the interface around it follow the run's state,
// and the visor shatters when the run ends.
#include "platform/core/audio.h"
#include "platform/core/object.h"
#include "platform/core/ui.h"
#include "platform/ui/component_types.h"

#include <string>
#include <vector>

namespace game {

class HelmetActions : public plat::Component {
public:
    // [0] normal, [1] end of run, [2] before the run's interface is shown.
    std::vector<std::string> img = std::vector<std::string>(3);
    plat::Handle<plat::UIImage> rendImg;
    plat::Handle<plat::GameObject> otherAssets;
    plat::Handle<plat::GameObject> pauseBtn;
    plat::Handle<plat::GameObject> shatterGlass;
    std::vector<plat::Handle<plat::GameObject>> pointers = std::vector<plat::Handle<plat::GameObject>>(2);
    plat::Handle<plat::AudioSource> audioScr;
    plat::AudioClip audioClp;

    static void Fields(plat::FieldTable<HelmetActions>& f) {
        f.Field("img", &HelmetActions::img)
            .Field("otherAssets", &HelmetActions::otherAssets)
            .Field("pauseBtn", &HelmetActions::pauseBtn)
            .Field("shatterGlass", &HelmetActions::shatterGlass)
            .Field("pointers", &HelmetActions::pointers)
            .Field("audioScr", &HelmetActions::audioScr)
            .Field("audioClp", &HelmetActions::audioClp);
    }

    void Start() override;
    // Re-reads displayUI, gameOngoing and BuildingsPan from the run controller.
    void ChangeHelmetAction();

private:
    void ShowPicture(std::size_t index);
    void ShowPointers(bool show);
};

}  // namespace game
