/*
 * Runs the rewards window from button releases: OnPressReleased picks an action by object name or
 * by the Card tag. A draw passes through several instances of this class: the play button takes
 * the gold and starts the flip, the tapped card settles the prize and deals the faces, and the
 * claim button makes the code and tidies up. They share state through the AllCards set, where
 * selectedCard, selectedGift and canAnimate carry the pick over to the claim. Later steps are
 * chained with Invoke.
 */
#include "rewards/card_buttons.h"

#include "energy/in_game_timer.h"
#include "platform/core/log.h"
#include "platform/core/prefs_api.h"
#include "platform/core/ui.h"
#include "rewards/all_cards.h"
#include "rewards/authentication_code_generator.h"
#include "rewards/reveal_card.h"
#include "rewards/rewards_info.h"
#include "screens/home_screen.h"
#include "state/pref_keys.h"

#include <algorithm>

namespace game {

namespace {
constexpr const char* kTag = "CardButtons";
constexpr float kPressShrink = 1.0f / 15.0f;

template <class T>
T* On(const plat::Handle<plat::GameObject>& h) {
    plat::GameObject* o = h.Get();
    return o ? o->GetComponent<T>() : nullptr;
}

void SetActive(const plat::Handle<plat::GameObject>& h, bool on) {
    if (plat::GameObject* o = h.Get()) o->SetActive(on);
}
}  // namespace

plat::MethodTable CardButtons::DeclareMethods() {
    return plat::MethodTable()
        .Add("RevealBackAllCards", &CardButtons::RevealBackAllCards)
        .Add("BounceGiftBox", &CardButtons::BounceGiftBox)
        .Add("GiftBoxBtnClicked", &CardButtons::GiftBoxBtnClicked)
        .Add("SetActivePlay", &CardButtons::SetActivePlay)
        .Add("ResetCard", &CardButtons::ResetCard)
        .Add("ResetCodeGenerator", &CardButtons::ResetCodeGenerator)
        .Add("ResetAllAssets", &CardButtons::ResetAllAssets);
}

void CardButtons::Start() { anim = GetComponent<plat::Animator>(); }

AllCards* CardButtons::Set() const { return On<AllCards>(allCards); }

void CardButtons::OnPressBegan() {
    // btnSize keeps the size from before the press, which the release puts back. With a shrink of
    // 1/15 a scale of 1 becomes about 0.933.
    btnSize = transform().localScale();
    transform().SetLocalScale(btnSize - btnSize * kPressShrink);
    // The interface draws from its rectangle: shrink that too, so the press is seen.
    if (auto* e = GetComponent<plat::UIElement>()) e->scale = 1.0f - kPressShrink;
}

void CardButtons::OnPressReleased() {
    // The size is restored before the inside test, so a press dragged off the button springs back
    // without acting.
    transform().SetLocalScale(btnSize);
    if (auto* e = GetComponent<plat::UIElement>()) e->scale = 1.0f;
    if (auto* e = GetComponent<plat::UIElement>(); e && !plat::ReleasedInside(*this, *e)) return;
    const std::string& name = gameObject().name();
    AllCards* set = Set();
    if (name == "Play") {
        Play();
    } else if (gameObject().CompareTag("Card")) {
        plat::Animator* a = AllCards::AnimatorOf(&gameObject());
        // A tap before the shuffle ends, or on a card that is not face down and idle, does nothing.
        if (set && set->canOpen && a && a->IsInState(AllCards::kBackState)) Pick(*set);
    } else if (name == "Claim") {
        Claim();
    } else if (name == "RewardsClose") {
        CloseWindow(false);
    } else if (name == "GiftRewardsClose") {
        CloseWindow(true);
    } else if (name == "Ok") {
        TryPassPhrase();
    } else if (name == "GiftBox") {
        GiftBoxBtnClicked();
    } else if (name == "Reset") {
        if (auto* info = On<RewardsInfo>(giftBoxBlock)) info->OpenResetWindow();
    } else if (name == "CancelReset") {
        if (auto* info = On<RewardsInfo>(giftBoxBlock)) info->CloseResetWindow();
    } else if (name == "ResetNow") {
        ResetCodeGenerator();
        if (auto* info = On<RewardsInfo>(giftBoxBlock)) info->CloseResetWindow();
    }
}

// ---- a draw ----

void CardButtons::Play() {
    // The refusals come first, so a draw that cannot run takes no gold and counts no spin.
    HomeScreen* home = HomeScreen::instance.Get();
    AllCards* set = Set();
    if (!home || !set) {
        plat::log::Warn(kTag, "the play button has no home screen or card set: no draw");
        return;
    }
    plat::Prefs& prefs = *ctx().prefs;
    // Every code slot is taken: a paid draw could not give its prize a code.
    if (prefs.GetInt(keys::CodeVal) >= kMaxClaimCodes) return;
    const int gold = prefs.GetInt(keys::IngameCurrency);
    // Exactly enough gold buys, as in the armoury; the purse never goes below zero.
    if (gold < home->spinsCost) {
        home->InsufficientWindowOpen();
        return;
    }
    set->allCardsNums.clear();
    if (plat::Animator* a = anim.Get()) {
        a->ResetTrigger("FlipCard");
        a->ResetTrigger("FlipBack");
    }
    prefs.SetInt(keys::IngameCurrency, gold - home->spinsCost);
    home->UpdateIngameCurr();
    set->FlipAllCards();
    SetActive(playBtn, false);
    SetActive(goldText, false);
    SetActive(closeBtn, false);
    SetActive(giftBox, false);
    prefs.SetInt(keys::SpinnedTimes, prefs.GetInt(keys::SpinnedTimes) + 1);
    set->UpdateGoldText();
}

// Settles the prize first and then fits the faces to it: the tapped card gets the drawn prize
// whatever its position, and the others get the remaining prizes in random order. The prize is
// stored here, at the pick; the claim adds the code.
void CardButtons::Pick(AllCards& set) {
    const int cards = static_cast<int>(set.cards.size());
    if (cardNum < 0 || cardNum >= cards) {
        plat::log::Error(kTag, "card \"{}\" has position {} in a set of {}: not picked", gameObject().name(), cardNum,
                         cards);
        return;
    }
    set.allCardsNums.clear();
    for (int n = 0; n < kPrizeKinds; ++n) set.allCardsNums.push_back(n);
    set.selectedCard = &gameObject();
    // OnPressReleased tests this flag, so a tap on a second card is ignored while it stays false.
    set.canOpen = false;

    RunTable(PrizeTableFor(ctx().clock->Now()));

    std::erase(set.allCardsNums, tempNum);
    set.canAnimate = tempNum > 0;
    set.selectedGift = tempNum;

    cardsNewList.clear();
    plat::Random& rng = *ctx().random;
    for (int i = 0; i < kPrizeKinds - 1 && !set.allCardsNums.empty(); ++i) {
        const auto p = static_cast<std::size_t>(rng.Range(0, static_cast<int>(set.allCardsNums.size())));
        cardsNewList.push_back(set.allCardsNums[p]);
        set.allCardsNums.erase(set.allCardsNums.begin() + static_cast<std::ptrdiff_t>(p));
    }
    std::size_t next = 0;
    // For cardNum 2, prize 3 and a shuffled list of 5, 0, 6, 1, 4, 2, cards 0 and 1 get 5 and 0,
    // card 2 gets 3, and cards 3 to 6 get 6, 1, 4 and 2. The picked card does not move next, so it
    // uses up no entry.
    for (int i = 0; i < cards; ++i) {
        int face = tempNum;
        if (i != cardNum) {
            // A set with more cards than prizes stops here.
            if (next >= cardsNewList.size()) break;
            face = cardsNewList[next++];
        }
        if (RevealCard* r = AllCards::FaceOf(set.cards[static_cast<std::size_t>(i)].Get())) r->RendImg(face);
        if (auto* other = On<CardButtons>(set.cards[static_cast<std::size_t>(i)])) other->dispNum = face;
    }
    SetActive(glowCard, true);
    if (plat::Animator* a = AllCards::AnimatorOf(&gameObject())) {
        set.cardAnim = a;
        a->SetTrigger("FlipBack");
    }
    Invoke("RevealBackAllCards", kRevealDelay);
}

void CardButtons::RunTable(PrizeTable table) {
    switch (table) {
        case PrizeTable::Ticket: TicketsClause(); break;
        case PrizeTable::ShirtCap: ShirtCapsClause(); break;
        case PrizeTable::KeyChainPoster: KeychainPostersClause(); break;
        case PrizeTable::Idle: IdleClause(); break;
    }
}

// Common end of the four tables; Pick reads tempNum afterwards. Range(0, 100) gives 0 to 99: on
// the idle table a 50 refills the energy and a 51 stores a band.
void CardButtons::Settle(PrizeTable table) {
    plat::Prefs& prefs = *ctx().prefs;
    const PrizeRoll roll = RollPrize(table, ctx().random->Range(0, 100), prefs);
    tempNum = roll.prize;
    if (roll.prize == kPrizeEnergy) ResetEnergy();
    else StorePrize(roll, prefs);
}

void CardButtons::TicketsClause() { Settle(PrizeTable::Ticket); }
void CardButtons::ShirtCapsClause() { Settle(PrizeTable::ShirtCap); }
void CardButtons::KeychainPostersClause() { Settle(PrizeTable::KeyChainPoster); }
void CardButtons::IdleClause() { Settle(PrizeTable::Idle); }

void CardButtons::ResetEnergy() {
    ctx().prefs->SetInt(keys::Energy, kFullEnergy);
    if (InGameTimer* t = InGameTimer::instance.Get()) t->StoreTimeDate();
    if (HomeScreen* home = HomeScreen::instance.Get()) home->fullEnergy = true;
}

void CardButtons::RevealBackAllCards() {
    if (AllCards* set = Set()) set->FlipBackAllCards();
}

// ---- the claim ----

void CardButtons::Claim() {
    AllCards* set = Set();
    if (!set) return;
    if (plat::GameObject* parent = gameObject().parent()) parent->SetActive(false);
    SetActive(claimAnimCard, true);
    SetActive(closeBtn, true);
    SetActive(giftBox, true);
    // Codes are made for merchandise alone, and the generator counts from zero: prize 4 asks for
    // array 3.
    if (set->selectedGift > 0)
        if (auto* gen = On<AuthenticationCodeGenerator>(giftBoxBlock)) gen->GenerateNewCode(set->selectedGift - 1);
    if (set->canAnimate) {
        if (auto* a = On<plat::Animator>(claimAnimCard)) a->SetTrigger("Claim");
        set->canAnimate = false;
    }
    Invoke("BounceGiftBox", kBounceDelay);
}

// Second half of the claim, half a second after Claim. The glow belongs to the picked card's own
// component, so ResetCard is called on that one and not on the claim button. For merchandise the
// inventory opens one second later, 1.5 seconds after Claim.
void CardButtons::BounceGiftBox() {
    AllCards* set = Set();
    if (!set) return;
    if (set->selectedGift > 0)
        if (auto* a = On<plat::Animator>(giftBox)) a->SetTrigger("Bounce");
    if (auto* picked = On<CardButtons>(set->selectedCard)) picked->ResetCard();
    set->ResetAllCards();
    SetActivePlay();
    if (set->selectedGift > 0) Invoke("GiftBoxBtnClicked", kInventoryDelay);
}

void CardButtons::GiftBoxBtnClicked() {
    if (auto* info = On<RewardsInfo>(giftBoxBlock)) info->UpdateAssets();
    SetActive(GiftsBlock, true);
}

void CardButtons::SetActivePlay() {
    if (AllCards* set = Set()) set->ShowPlayIfCodesLeft();
    else SetActive(playBtn, ctx().prefs->GetInt(keys::CodeVal) < kMaxClaimCodes);
    SetActive(goldText, true);
    if (gameObject().name() != "RewardsClose")
        if (plat::GameObject* parent = gameObject().parent()) parent->SetActive(false);
}

void CardButtons::ResetCard() { SetActive(glowCard, false); }

// ---- leaving, and the rewards reset ----

void CardButtons::CloseWindow(bool gifts) {
    // The window is two levels above the card set.
    plat::GameObject* setObject = allCards.Get();
    // Stays null when the set or its parent is missing; then no window is hidden, but the home
    // screen is still told of the close.
    plat::GameObject* window = setObject && setObject->parent() ? setObject->parent()->parent() : nullptr;
    if (window) window->SetActive(false);
    HomeScreen* home = HomeScreen::instance.Get();
    if (!home) return;
    if (gifts) {
        home->GiftsCloseBtn();
        // Leaving from the inventory closes the whole window, so the hub must not stay blurred.
        home->LiftWindowBlur();
    } else {
        home->CloseBtn();
    }
}

void CardButtons::TryPassPhrase() {
    auto* field = On<plat::UIInputField>(passwordText);
    const HomeScreen* home = HomeScreen::instance.Get();
    const std::string hash = home ? home->passWrd : std::string();
    const double now = ctx().time ? ctx().time->unscaledTime() : 0.0;
    const PassPhraseGate::Outcome outcome = gate_.Try(hash, field ? field->text : std::string(), now);
    // What was typed never stays on screen, in the store or in a dump.
    if (field) field->text.clear();
    switch (outcome) {
        case PassPhraseGate::Outcome::Accepted:
            ResetCodeGenerator();
            plat::log::Info(kTag, "Congrats");
            break;
        case PassPhraseGate::Outcome::NoHash:
            plat::log::Warn(kTag, "no staff pass phrase hash is set ({}): nothing cleared", kStaffPassHashSetting);
            break;
        // Both cases give the same message, so the log does not tell a wrong phrase from one
        // turned away unchecked.
        case PassPhraseGate::Outcome::Wrong:
        case PassPhraseGate::Outcome::TooSoon:
            plat::log::Info(kTag, "try again");
            break;
    }
}

void CardButtons::ResetCodeGenerator() {
    // The codes go first: ResetAll puts the count back to 0, which is what lets
    // ShowPlayIfCodesLeft bring the play button back.
    if (auto* gen = On<AuthenticationCodeGenerator>(giftBoxBlock)) gen->ResetAll();
    ResetAllAssets();
    // The reset is reached from the inventory, between draws: draws may start again.
    if (AllCards* set = Set()) set->ShowPlayIfCodesLeft();
}

void CardButtons::ResetAllAssets() {
    plat::Prefs& prefs = *ctx().prefs;
    // RollPrize takes a zero count for the shirt or the ticket as not yet won, so clearing these
    // keys lets both be won again.
    for (std::string_view k : {keys::Band, keys::Poster, keys::KeyChain, keys::Cap, keys::Shirt, keys::Ticket})
        prefs.DeleteKey(k);
    if (auto* info = On<RewardsInfo>(giftBoxBlock)) info->UpdateAssets();
}

void CardButtons::Describe(Description& out) const {
    out.emplace_back("cardNum", cardNum);
    out.emplace_back("tempNum", tempNum);
    out.emplace_back("dispNum", dispNum);
}

}  // namespace game
