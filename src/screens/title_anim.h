#pragma once
// The game's title on the hub. The first visit of a launch plays it in full with its
// sound, and the menu music follows the sound; later visits only settle it in place.
#include "platform/anim/animator.h"
#include "platform/core/audio.h"
#include "platform/core/object.h"
#include "platform/core/ui.h"
#include "platform/ui/component_types.h"

#include <string>
#include <vector>

namespace game {

class TitleAnim : public plat::Behaviour<TitleAnim> {
public:
    static constexpr float kSoundVolume = 0.75f;
    static constexpr float kMusicDelay = 1.5f;  // the menu music comes in as the sound ends
    static constexpr const char* kSeenBool = "AnimSeen";
    static plat::MethodTable DeclareMethods();
    static void Fields(plat::FieldTable<TitleAnim>& f) {
        f.Field("anim", &TitleAnim::anim)
            .Field("animControllers", &TitleAnim::animControllers)
            .Field("audioScr", &TitleAnim::audioScr)
            .Field("audioClp", &TitleAnim::audioClp);
    }

    plat::Handle<plat::Animator> anim;         // its own animator unless set
    std::vector<std::string> animControllers;  // graphs by name: [0] short, [1] full
    plat::Handle<plat::AudioSource> audioScr;
    plat::AudioClip audioClp;

    void Start() override;
    void StartMenuMusic();
    void AnimOver();

    // The graph the title plays this visit (0 short, 1 full).
    int playing() const { return playing_; }

private:
    void Play(std::size_t which);
    int playing_ = -1;
};

}  // namespace game
