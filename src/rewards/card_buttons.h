#pragma once
// Every pressable object of the rewards window: the seven cards, the play and claim
// buttons, the gift box, the closes, the reset window's buttons and the staff "Ok". Its
// release handler acts on the object's name (or the "Card" tag) and runs the draw:
// pay, flip and shuffle, pick, reveal, claim, and open the inventory.
#include "platform/anim/animator.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/ui/component_types.h"
#include "rewards/pass_phrase.h"
#include "rewards/prizes.h"

#include <vector>

namespace game {

class AllCards;

class CardButtons : public plat::Behaviour<CardButtons> {
public:
    static constexpr float kRevealDelay = 2.0f;
    static constexpr float kBounceDelay = 0.5f;
    static constexpr float kInventoryDelay = 1.0f;

    static plat::MethodTable DeclareMethods();
    static void Fields(plat::FieldTable<CardButtons>& f) {
        f.Field("allCards", &CardButtons::allCards)
            .Field("glowCard", &CardButtons::glowCard)
            .Field("goldText", &CardButtons::goldText)
            .Field("playBtn", &CardButtons::playBtn)
            .Field("giftBox", &CardButtons::giftBox)
            .Field("closeBtn", &CardButtons::closeBtn)
            .Field("giftBoxBlock", &CardButtons::giftBoxBlock)
            .Field("GiftsBlock", &CardButtons::GiftsBlock)
            .Field("claimAnimCard", &CardButtons::claimAnimCard)
            .Field("passwordText", &CardButtons::passwordText)
            .Field("cardNum", &CardButtons::cardNum);
    }

    plat::Handle<plat::GameObject> allCards, glowCard, goldText, playBtn, giftBox, closeBtn, giftBoxBlock,
        GiftsBlock, claimAnimCard, passwordText;
    plat::Vec3 btnSize{1, 1, 1};
    std::vector<int> cardsNewList;
    int cardNum = 0;   // this card's position in the set, 0 to 6
    int tempNum = 0;   // the prize drawn when this card was last picked
    int dispNum = 0;   // the prize last put on a face
    plat::Handle<plat::Animator> anim;

    void Start() override;
    void OnPressBegan() override;
    void OnPressReleased() override;
    void Describe(Description& out) const override;

    // The four prize tables; each sets tempNum and stores the prize.
    void TicketsClause();
    void ShirtCapsClause();
    void KeychainPostersClause();
    void IdleClause();
    void ResetEnergy();
    void RevealBackAllCards();
    void BounceGiftBox();
    void GiftBoxBtnClicked();
    void SetActivePlay();
    void ResetCard();
    void ResetCodeGenerator();
    void ResetAllAssets();

private:
    AllCards* Set() const;
    void Play();
    void Pick(AllCards& set);
    void Claim();
    void CloseWindow(bool gifts);
    void TryPassPhrase();
    void RunTable(PrizeTable table);
    void Settle(PrizeTable table);

    PassPhraseGate gate_;  // a wrong phrase slows the next try down
};

}  // namespace game
