#pragma once
// The face of one card of the draw: its picture by prize number and the text on it.
#include "platform/core/object.h"
#include "platform/core/ui.h"
#include "platform/ui/component_types.h"

#include <string>
#include <vector>

namespace game {

class RevealCard : public plat::Behaviour<RevealCard> {
public:
    static plat::MethodTable DeclareMethods();
    static void Fields(plat::FieldTable<RevealCard>& f) {
        f.Field("imgs", &RevealCard::imgs).Field("txt", &RevealCard::txt).Field("label", &RevealCard::label);
    }

    std::vector<std::string> imgs = std::vector<std::string>(7);  // face pictures by prize number
    plat::Handle<plat::UIImage> rend;                              // found on start
    plat::Handle<plat::UIText> txt;                                // "Full" or "1"
    // The prize's name under its picture, so a face says what it is at a glance.
    plat::Handle<plat::UIText> label;

    void Awake() override;
    // The draw's face: "Full" for energy, "1" for one piece of merchandise.
    void RendImg(int imgNum);
    // The face with the prize's label as its text (for animation events).
    void ChangeCard(int imgNum);
    void ChangeCardByName(const std::string& imgNum);

    int shown() const { return shown_; }
    void Describe(Description& out) const override;

private:
    void Show(int imgNum, std::string_view text);
    int shown_ = -1;
};

}  // namespace game
