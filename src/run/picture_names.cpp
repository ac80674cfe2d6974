/*
 * Builds blank picture lists and logs names that did not fit.
 */
#include "run/picture_names.h"

#include "platform/core/log.h"

namespace game {

// The count is capped at kMax, so Blank(6) holds 4.
PictureNames PictureNames::Blank(std::size_t count) {
    PictureNames names;
    names.count_ = count < kMax ? count : kMax;
    return names;
}

void PictureNames::LogLeftOut(std::size_t leftOut) {
    plat::log::Warn("PictureNames", "a list of pictures holds {} names; {} left out", kMax, leftOut);
}

}  // namespace game
