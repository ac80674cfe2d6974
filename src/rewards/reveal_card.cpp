/*
 * Puts one prize's face on a card. The public calls all end in Show, which checks the number once
 * and then sets text, label and picture together; they differ only in the text they pass and in
 * whether the number arrives as an int or a string.
 */
#include "rewards/reveal_card.h"

#include "platform/core/log.h"
#include "rewards/prizes.h"

#include <charconv>

namespace game {

plat::MethodTable RevealCard::DeclareMethods() {
    return plat::MethodTable().Add("ChangeCard", &RevealCard::ChangeCardByName);
}

// Found before any card is drawn on: the draw may set faces before this object starts.
void RevealCard::Awake() {
    if (!rend) rend = GetComponent<plat::UIImage>();
}

void RevealCard::Show(int imgNum, std::string_view text) {
    // A number outside 0 to 6 leaves the previous face and shown_ as they were.
    if (imgNum < 0 || imgNum >= kPrizeKinds) {
        plat::log::Warn("RevealCard", "no face for prize {} on \"{}\"", imgNum, gameObject().name());
        return;
    }
    shown_ = imgNum;
    if (auto* t = txt.Get()) t->text = std::string(text);
    if (auto* l = label.Get()) l->text = std::string(PrizeLabel(imgNum));
    const auto i = static_cast<std::size_t>(imgNum);
    // With a picture list too short for this prize, the old picture stays although the texts have
    // changed.
    if (auto* r = rend.Get(); r && i < imgs.size()) r->sprite = imgs[i];
}

void RevealCard::RendImg(int imgNum) { Show(imgNum, imgNum == kPrizeEnergy ? "Full" : "1"); }

void RevealCard::ChangeCard(int imgNum) { Show(imgNum, PrizeLabel(imgNum)); }

void RevealCard::ChangeCardByName(const std::string& imgNum) {
    int n = -1;
    const auto [end, ec] = std::from_chars(imgNum.data(), imgNum.data() + imgNum.size(), n);
    // The whole string must be a number: "3" passes, while "3a" stops early at the "a" and ""
    // fails to parse.
    if (ec != std::errc() || end != imgNum.data() + imgNum.size()) {
        plat::log::Warn("RevealCard", "ChangeCard needs a prize number, got \"{}\"", imgNum);
        return;
    }
    ChangeCard(n);
}

void RevealCard::Describe(Description& out) const { out.emplace_back("shown", shown_); }

}  // namespace game
