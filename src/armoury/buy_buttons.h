#pragma once
// The buy button: buys, equips or offers more gold, by its object's name, and shows the
// picture that matches its label.
#include "platform/core/audio.h"
#include "platform/core/object.h"
#include "platform/ui/component_types.h"

#include <string>
#include <vector>

namespace game {

class BuyButtons : public plat::Behaviour<BuyButtons> {
public:
    plat::Handle<plat::GameObject> buyText;  // the label
    std::string InnerText;
    std::vector<std::string> imgs;  // "EQUIPPED", "EQUIP", "UNLOCK"
    plat::AudioClip audioClp;
    plat::Handle<plat::AudioSource> audioScr;

    static void Fields(plat::FieldTable<BuyButtons>& f) {
        f.Field("buyText", &BuyButtons::buyText).Field("imgs", &BuyButtons::imgs).Field("audioClp", &BuyButtons::audioClp);
    }

    void Start() override;
    void OnPressReleased() override;
    // Sets the button's picture from its label.
    void changeButtonMode();
};

}  // namespace game
