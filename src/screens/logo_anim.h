#pragma once
// The studio logo as an animation on its own object: the graph's end event removes the
// logo and goes on to the hub.
#include "platform/core/object.h"

namespace game {

class LogoAnim : public plat::Behaviour<LogoAnim> {
public:
    static plat::Handle<LogoAnim> instance;  // the first one started
    static plat::MethodTable DeclareMethods();

    void Start() override;
    void EndLogoScene();
};

}  // namespace game
