/*
 * Builds claim codes from a prize's piece array, keeps them in the preference store and paints
 * them into the inventory slots. The count under keys::CodeVal is the shared state: it is both the
 * number of stored codes and the index of the next free slot. GenerateNewCode picks the array and
 * CodeGenerator draws, stores and counts; storing and resetting both end in GenerateTextBlock, so
 * the slots follow the store.
 */
#include "rewards/authentication_code_generator.h"

#include "platform/core/log.h"
#include "platform/core/prefs_api.h"
#include "rewards/prizes.h"
#include "state/game_data.h"
#include "state/guns_ranges.h"
#include "state/pref_keys.h"

namespace game {

namespace {
constexpr const char* kTag = "AuthenticationCodeGenerator";

void SetText(plat::GameObject* o, const std::string& text) {
    if (auto* t = o ? o->GetComponent<plat::UIText>() : nullptr) t->text = text;
}
}  // namespace

void AuthenticationCodeGenerator::Start() {
    codeStr.clear();
    GenerateTextBlock();
}

// giftVal is zero-based, one below the prize number: prize 3 arrives as 2, and the log line adds
// the 1 back.
bool AuthenticationCodeGenerator::GenerateNewCode(int giftVal) {
    if (giftVal < 0 || giftVal >= kPrizeCount) return false;
    const GunsRanges* gr = GunsRanges::instance.Get();
    if (!gr || !gr->loaded()) {
        plat::log::Error(kTag, "no \"Guns\" record: no claim code for prize {}", giftVal + 1);
        return false;
    }
    return CodeGenerator(gr->jsonGunsValues().CodePieces(giftVal));
}

bool AuthenticationCodeGenerator::CodeGenerator(const std::vector<std::string>& srtArr) {
    plat::Prefs& prefs = *ctx().prefs;
    const int stored = prefs.GetInt(keys::CodeVal);
    // A code past the last slot would sit under a key the rewards reset never clears.
    if (stored < 0 || stored >= kMaxClaimCodes) {
        plat::log::Warn(kTag, "{} claim codes are stored already (at most {}): no new code", stored, kMaxClaimCodes);
        return false;
    }
    if (maxDigits <= 0 || srtArr.size() < static_cast<std::size_t>(maxDigits)) {
        plat::log::Error(kTag, "a claim code needs {} pieces but its array has {}: claim refused", maxDigits,
                         srtArr.size());
        return false;
    }
    codeStr.clear();
    charListArray = srtArr;
    // Each piece drawn leaves the list, so no array position is used twice; with 10 pieces and 8
    // digits the draws choose among 10, then 9, down to 3. Range must leave out its upper bound,
    // since p is used as an index.
    for (int i = 0; i < maxDigits; ++i) {
        const int p = ctx().random->Range(0, static_cast<int>(charListArray.size()));
        codeStr += charListArray[static_cast<std::size_t>(p)];
        charListArray.erase(charListArray.begin() + p);
    }
    SetText(codeDispObj.Get(), codeStr);
    // The code is written under the old count before the count rises: with 2 stored it takes index
    // 2, then the count becomes 3.
    prefs.SetString(keys::CodeStr(stored), codeStr);
    prefs.SetInt(keys::CodeVal, stored + 1);
    GenerateTextBlock();
    return true;
}

void AuthenticationCodeGenerator::GenerateTextBlock() {
    const int stored = ctx().prefs->GetInt(keys::CodeVal);
    for (std::size_t n = 0; n < codeTexts.size(); ++n) {
        plat::GameObject* slot = codeTexts[n].Get();
        if (!slot) continue;
        plat::Vec3 s = slot->transform().localScale();
        s.x = kSlotScaleX;
        slot->transform().SetLocalScale(s);
        auto* t = slot->GetComponent<plat::UIText>();
        if (!t) continue;
        if (static_cast<int>(n) < stored) {
            t->text = ctx().prefs->GetString(keys::CodeStr(static_cast<int>(n)));
            t->color = kStoredColour;
        } else {
            t->text = kMasked;
            t->color = kMaskedColour;
        }
    }
}

void AuthenticationCodeGenerator::ResetAll() {
    codeStr.clear();
    SetText(codeDispObj.Get(), codeStr);
    plat::Prefs& prefs = *ctx().prefs;
    prefs.SetInt(keys::CodeVal, 0);
    // Goes through all the slots, whatever the count was.
    for (int n = 0; n < kMaxClaimCodes; ++n) prefs.DeleteKey(keys::CodeStr(n));
    GenerateTextBlock();
}

void AuthenticationCodeGenerator::Describe(Description& out) const {
    out.emplace_back("maxDigits", maxDigits);
    out.emplace_back("codeStr", codeStr);
}

}  // namespace game
