#pragma once
// Claim codes: one per merchandise prize claimed, made of distinct pieces of that prize's
// own piece array (so a code tells which prize it stands for), stored in the preference
// store and listed in the inventory.
#include "platform/core/object.h"
#include "platform/core/ui.h"
#include "platform/ui/component_types.h"

#include <string>
#include <vector>

namespace game {

class AuthenticationCodeGenerator : public plat::Behaviour<AuthenticationCodeGenerator> {
public:
    static constexpr int kDefaultDigits = 8;
    static constexpr const char* kMasked = "************";
    static constexpr plat::Color32 kStoredColour{180, 210, 225, 255};
    static constexpr plat::Color32 kMaskedColour{255, 255, 255, 50};
    static constexpr float kSlotScaleX = 0.14f;

    static void Fields(plat::FieldTable<AuthenticationCodeGenerator>& f) {
        f.Field("maxDigits", &AuthenticationCodeGenerator::maxDigits)
            .Field("codeTexts", &AuthenticationCodeGenerator::codeTexts)
            .Field("codeDispObj", &AuthenticationCodeGenerator::codeDispObj);
    }

    std::vector<std::string> charListArray;  // pieces still free while a code is built
    int maxDigits = kDefaultDigits;
    std::vector<plat::Handle<plat::GameObject>> codeTexts;  // slot n shows code n
    plat::Handle<plat::GameObject> codeDispObj;              // the code just made
    std::string codeStr;

    void Start() override;
    void Describe(Description& out) const override;

    // giftVal 0..5 picks the piece array Band, Poster, Keychain, Cap, Teashirt, Ticket;
    // anything else makes no code. False when no code was stored.
    bool GenerateNewCode(int giftVal);
    // Builds, shows and stores one code; refused (nothing stored or counted) when the
    // array has fewer pieces than a code needs or every code slot is taken.
    bool CodeGenerator(const std::vector<std::string>& srtArr);
    void GenerateTextBlock();
    void ResetAll();
};

}  // namespace game
