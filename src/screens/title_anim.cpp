/*
 * Chooses the title's animation graph from the TitleAnimSeen key and starts the sound that goes
 * with the full one. A stored 1 gives the short graph and no sound. Otherwise the full graph plays
 * and, with music allowed, a delayed StartMenuMusic hands over to the home screen.
 */
#include "screens/title_anim.h"

#include "platform/anim/anim_json.h"
#include "platform/core/log.h"
#include "screens/home_screen.h"
#include "state/game_manager.h"
#include "platform/core/prefs_api.h"
#include "state/pref_keys.h"

namespace game {

namespace {
constexpr const char* kTag = "TitleAnim";
constexpr std::size_t kShort = 0, kFull = 1;
}  // namespace

plat::MethodTable TitleAnim::DeclareMethods() {
    return plat::MethodTable().Add("StartMenuMusic", &TitleAnim::StartMenuMusic).Add("AnimOver", &TitleAnim::AnimOver);
}

void TitleAnim::Play(std::size_t which) {
    // Set before the checks below, so playing() reports the graph asked for even when it could not
    // be loaded.
    playing_ = static_cast<int>(which);
    plat::Animator* a = anim.Get();
    if (!a) {
        plat::log::Warn(kTag, "no animator: the title stays still");
        return;
    }
    if (which >= animControllers.size() || !ctx().assets) {
        plat::log::Error(kTag, "no graph {} among the title's {}", which, animControllers.size());
        return;
    }
    const std::string& name = animControllers[which];
    auto loaded = plat::LoadAnimGraph(*ctx().assets, "anim/" + name);
    if (!loaded.ok()) {
        plat::log::Error(kTag, "{}", loaded.error);
        return;
    }
    a->SetGraph(loaded.graph);
}

void TitleAnim::Start() {
    if (!anim) anim = GetComponent<plat::Animator>();
    if (ctx().prefs->GetInt(keys::TitleAnimSeen) == 1) {
        Play(kShort);
        return;
    }
    Play(kFull);
    if (MusicAllowed()) {
        if (auto* a = audioScr.Get()) a->PlayOneShot(audioClp, kSoundVolume);
        // Invoke finds the method by this name, which must match the one in DeclareMethods.
        Invoke("StartMenuMusic", kMusicDelay);
    }
}

void TitleAnim::StartMenuMusic() {
    ctx().prefs->SetInt(keys::TitleAnimSeen, 1);
    if (HomeScreen* home = HomeScreen::instance.Get()) home->StartSoundNow();
}

// With music off StartMenuMusic is not scheduled, so this is then the place where the key gets
// stored.
void TitleAnim::AnimOver() {
    if (plat::Animator* a = anim.Get()) a->SetBool(kSeenBool, true);
    ctx().prefs->SetInt(keys::TitleAnimSeen, 1);
}

}  // namespace game
