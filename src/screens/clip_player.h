#pragma once
// A video surface that a screen file can carry: the clip by name, its length in frames and
// its rate. The front end draws the clip's current frame in the object's interface
// rectangle; headless only the frame counter runs.
#include "platform/core/video.h"
#include "platform/ui/component_types.h"

#include <cstdint>
#include <string>

namespace game {

class ClipPlayer : public plat::VideoPlayer {
public:
    static void Fields(plat::FieldTable<ClipPlayer>& f) {
        f.Field<std::string>("clip", &ClipPlayer::clip)
            .Field<std::int64_t>("frameCount", &ClipPlayer::frameCount)
            .Field<float>("frameRate", &ClipPlayer::frameRate)
            .Field<bool>("playOnAwake", &ClipPlayer::playOnAwake)
            .Field<bool>("isLooping", &ClipPlayer::isLooping);
    }
};

}  // namespace game
