/*
 * Runs a set of prize cards: it deals prize numbers to the card faces, plays the flip and shuffle
 * animations, and works out the price of a draw. Start fills the number list, shuffles it onto the
 * faces and sets the price and play button. FlipAllCards then schedules ShuffleNow by name, and
 * FlipBackAllCards brings up the claim button that Claimed hides. The list `allCardsNums` is the
 * shared state: its front entries are what the cards show.
 */
#include "rewards/all_cards.h"

#include "platform/core/log.h"
#include "platform/core/prefs_api.h"
#include "platform/core/ui.h"
#include "rewards/prizes.h"
#include "rewards/reveal_card.h"
#include "screens/home_screen.h"
#include "state/pref_keys.h"

#include <algorithm>
#include <climits>

namespace game {

namespace {
constexpr const char* kTag = "AllCards";

// Searches depth first and takes the first match, starting with the object itself, so the face may
// sit anywhere below the card.
RevealCard* FindFace(plat::GameObject& o) {
    if (auto* r = o.GetComponent<RevealCard>()) return r;
    for (const auto& c : o.children())
        if (auto* r = FindFace(*c)) return r;
    return nullptr;
}
}  // namespace

// The names are looked up as strings: FlipAllCards invokes "ShuffleNow", so a renamed entry must
// change there too.
plat::MethodTable AllCards::DeclareMethods() {
    return plat::MethodTable()
        .Add("OpencardEnable", &AllCards::OpencardEnable)
        .Add("ShuffleNow", &AllCards::ShuffleNow)
        .Add("ResetAllvalues", &AllCards::ResetAllvalues)
        .Add("Claimed", &AllCards::Claimed)
        .Add("FlipAllCards", &AllCards::FlipAllCards)
        .Add("FlipBackAllCards", &AllCards::FlipBackAllCards)
        .Add("ResetAllCards", &AllCards::ResetAllCards);
}

plat::Animator* AllCards::AnimatorOf(plat::GameObject* card) {
    return card ? card->GetComponent<plat::Animator>() : nullptr;
}

RevealCard* AllCards::FaceOf(plat::GameObject* card) { return card ? FindFace(*card) : nullptr; }

void AllCards::RefillNumbers() {
    allCardsNums.clear();
    for (int n = 0; n < kPrizeKinds; ++n) allCardsNums.push_back(n);
}

void AllCards::Start() {
    if (!allCardsAnim) allCardsAnim = GetComponent<plat::Animator>();
    UpdateGoldText();
    RefillNumbers();
    canOpen = false;
    canAnimate = false;
    ShuffleDisplayCards();
    ShowPlayIfCodesLeft();
}

// Raises the base price by one step per spin, up to the cap: base 100, 7 spins and a cap of 5 give
// 100 plus five steps. Negative counts become 0. The sum is done in long long and clamped, so it
// cannot wrap to a negative price.
int AllCards::Price(int cardsGoldValue, int spinsMade, int cardsMaxGoldSpins) {
    const long long spins = std::clamp<long long>(std::min(spinsMade, cardsMaxGoldSpins), 0, INT_MAX);
    const long long price = static_cast<long long>(cardsGoldValue) + kSpinPriceStep * spins;
    return static_cast<int>(std::clamp<long long>(price, 0, INT_MAX));
}

void AllCards::UpdateGoldText() {
    HomeScreen* home = HomeScreen::instance.Get();
    if (!home) {
        plat::log::Warn(kTag, "no home screen: the draw's price is unknown");
        return;
    }
    // The price is stored on the home screen even when there is no text object to show it.
    home->spinsCost = Price(home->cardsGoldValue, ctx().prefs->GetInt(keys::SpinnedTimes), home->cardsMaxGoldSpins);
    if (auto* o = goldTextObj.Get())
        if (auto* t = o->GetComponent<plat::UIText>()) t->text = std::to_string(home->spinsCost);
}

void AllCards::ShuffleDisplayCards() {
    if (allCardsNums.empty()) RefillNumbers();
    plat::Random& rng = *ctx().random;
    for (std::size_t i = 0; i < cards.size(); ++i) {
        // Move a random number to the end; the list stays a permutation.
        const auto p = static_cast<std::size_t>(rng.Range(0, static_cast<int>(allCardsNums.size())));
        const int n = allCardsNums[p];
        // With [0, 1, 2, 3] and p = 1 the list becomes [0, 2, 3, 1]. Appending first leaves index
        // p valid for the erase.
        allCardsNums.push_back(n);
        allCardsNums.erase(allCardsNums.begin() + static_cast<std::ptrdiff_t>(p));
    }
    // Cards beyond the length of the list keep their current face.
    for (std::size_t i = 0; i < cards.size() && i < allCardsNums.size(); ++i)
        if (RevealCard* face = FaceOf(cards[i].Get())) face->RendImg(allCardsNums[i]);
}

void AllCards::ResetAllvalues() {
    RefillNumbers();
    canOpen = false;
    canAnimate = false;
    ShuffleDisplayCards();
}

void AllCards::OpencardEnable() { canOpen = true; }

// `cardAnim` ends up as the last card that has an animator. The shuffle is scheduled even if no
// card could flip.
void AllCards::FlipAllCards() {
    for (const auto& c : cards)
        if (plat::Animator* a = AnimatorOf(c.Get())) {
            cardAnim = a;
            a->SetTrigger("FlipCard");
        }
    Invoke("ShuffleNow", kShuffleDelay);
}

void AllCards::ShuffleNow() {
    if (auto* a = allCardsAnim.Get()) a->SetTrigger("Shuffle");
    else plat::log::Warn(kTag, "the card set has no animator: the cards cannot be picked");
}

void AllCards::FlipBackAllCards() {
    // Cards already in the flip-back state get no second trigger.
    for (const auto& c : cards)
        if (plat::Animator* a = AnimatorOf(c.Get()); a && a->GetCurrentStateName() != kFlipBackState) {
            cardAnim = a;
            a->SetTrigger("FlipBack");
        }
    if (auto* b = claimBtn.Get()) b->SetActive(true);
}

void AllCards::ResetAllCards() {
    for (const auto& c : cards)
        if (plat::Animator* a = AnimatorOf(c.Get())) a->ResetTrigger("FlipBack");
}

void AllCards::Claimed() {
    if (auto* b = claimBtn.Get()) b->SetActive(false);
}

// The button hides once the stored count reaches kMaxClaimCodes.
void AllCards::ShowPlayIfCodesLeft() {
    if (auto* p = playBtn.Get()) p->SetActive(ctx().prefs->GetInt(keys::CodeVal) < kMaxClaimCodes);
}

void AllCards::Describe(Description& out) const {
    out.emplace_back("canOpen", canOpen);
    out.emplace_back("canAnimate", canAnimate);
    out.emplace_back("selectedGift", selectedGift);
    std::string faces;
    // The numbers are joined without separators: [2, 0, 1] reads "201".
    for (int n : allCardsNums) faces += std::to_string(n);
    out.emplace_back("allCardsNums", faces);
}

}  // namespace game
