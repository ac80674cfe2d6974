#pragma once
// The card draw's set of seven cards: the price of a draw, the start-up faces, and the
// flips and the shuffle of the whole set.
#include "platform/anim/animator.h"
#include "platform/core/object.h"
#include "platform/ui/component_types.h"

#include <vector>

namespace game {

class AllCards : public plat::Behaviour<AllCards> {
public:
    static constexpr int kSpinPriceStep = 5000;
    static constexpr float kShuffleDelay = 1.5f;
    static constexpr const char* kBackState = "CardBackIdle";
    static constexpr const char* kFlipBackState = "Card_flipBack";

    static plat::MethodTable DeclareMethods();
    static void Fields(plat::FieldTable<AllCards>& f) {
        f.Field("cards", &AllCards::cards)
            .Field("goldTextObj", &AllCards::goldTextObj)
            .Field("allCardsAnim", &AllCards::allCardsAnim)
            .Field("claimBtn", &AllCards::claimBtn)
            .Field("playBtn", &AllCards::playBtn);
    }

    std::vector<plat::Handle<plat::GameObject>> cards = std::vector<plat::Handle<plat::GameObject>>(7);
    plat::Handle<plat::GameObject> goldTextObj;
    plat::Handle<plat::Animator> cardAnim;      // the card last handled
    plat::Handle<plat::Animator> allCardsAnim;  // the set's own (the shuffle)
    bool canOpen = false;     // a card may be picked
    bool canAnimate = false;  // merchandise was drawn and its claim animation is due
    int selectedGift = 0;
    plat::Handle<plat::GameObject> selectedCard;
    // The working list of prize numbers; the second name of the draw's two lists is the
    // same list.
    std::vector<int> allCardsNums;
    std::vector<int>& allCardsNewNums() { return allCardsNums; }
    plat::Handle<plat::GameObject> claimBtn, playBtn;

    void Start() override;
    void Describe(Description& out) const override;

    // cardsGoldValue + 5000 x min(spins, cardsMaxGoldSpins), kept within an int.
    static int Price(int cardsGoldValue, int spinsMade, int cardsMaxGoldSpins);
    void UpdateGoldText();
    void ShuffleDisplayCards();
    void ResetAllvalues();
    void OpencardEnable();
    void FlipAllCards();
    void ShuffleNow();
    void FlipBackAllCards();
    void ResetAllCards();
    void Claimed();

    // Shows the play button while fewer than the most claim codes are stored.
    void ShowPlayIfCodesLeft();
    static plat::Animator* AnimatorOf(plat::GameObject* card);
    // The face of a card (its RevealCard), or null.
    static class RevealCard* FaceOf(plat::GameObject* card);

private:
    void RefillNumbers();
};

}  // namespace game
