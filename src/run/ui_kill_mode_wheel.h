#pragma once
// The kill indicator's wheel: turns steadily; BackMode restores its resting colour.
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/ui.h"

namespace game {

class UIKillModeWheel : public plat::Behaviour<UIKillModeWheel> {
public:
    static plat::MethodTable DeclareMethods();

    float rotateVal = -2.0f;            // degrees per frame about the view axis
    plat::Handle<plat::UIImage> image;  // the wheel, taken on start
    plat::Color32 color;                // the colour last set

    void Start() override;
    void Update() override;
    void BackMode();
};

}  // namespace game
