#include "screens/music_settings.h"

#include "screens/home_screen.h"

namespace game::switchfamily {

// Called while music still reads on: the home controller only pauses music that is on.
void PauseMenuMusic(plat::Component&) {
    if (HomeScreen* home = HomeScreen::instance.Get()) home->PauseAudio();
}

void ResumeMenuMusic(plat::Component&) {
    if (HomeScreen* home = HomeScreen::instance.Get()) home->UnPauseAudio();
}

}  // namespace game::switchfamily
