/*
 * Picks one entry of the poster list at random on start and makes it the image's sprite; an empty
 * list leaves the image unchanged.
 */
#include "rewards/poster_img.h"

#include "platform/core/log.h"

namespace game {

void PosterImg::Start() {
    rend = GetComponent<plat::UIImage>();
    if (posterImg.empty() || !ctx().random) {
        plat::log::Warn("PosterImg", "no posters to show on \"{}\"", gameObject().name());
        return;
    }
    const int k = ctx().random->Range(0, static_cast<int>(posterImg.size()));
    if (auto* r = rend.Get()) r->sprite = posterImg[static_cast<std::size_t>(k)];
}

}  // namespace game
