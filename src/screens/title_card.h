#pragma once
// The title card at the start of a launch: it sets the frame pacing and picks the screen
// resolution once (the stored choice is only re-applied later), then leads on to
// `newSceneName` when its animation ends.
#include "platform/core/object.h"
#include "platform/ui/component_types.h"

#include <string>
#include <utility>

namespace game {

class TitleCard : public plat::Behaviour<TitleCard> {
public:
    static constexpr int kFrameRate = 45;
    static plat::MethodTable DeclareMethods();
    static void Fields(plat::FieldTable<TitleCard>& f) { f.Field("newSceneName", &TitleCard::newSceneName); }

    std::string newSceneName;

    void Start() override;
    void EndScene();

    // The resolution stored for a screen first seen at w x h.
    static std::pair<int, int> ChosenResolution(int w, int h);
};

}  // namespace game
