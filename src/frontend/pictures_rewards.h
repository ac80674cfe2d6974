#pragma once
// The rewards window's pictures: the card draw's glow and claim card, the gift box the
// claim flies into, the prize inventory's icons and the panels behind its lists.
#include "frontend/pictures_home.h"

namespace fe {

namespace kit {
class Canvas;
}

// Hands each of the rewards window's pictures, by name, to `add` (the picture catalogue).
void AddRewardsPictures(const std::function<void(std::string, PictureMaker)>& add);

// The prize drawn on card face `face` (0 energy .. 6 ticket), on a card-sized canvas
// (256 x 352) around (128, 150). Lives with the cards; the inventory reuses it.
void CardIcon(kit::Canvas& cv, int face, std::uint32_t seed);

}  // namespace fe
