// The game's data records: the same input is read as Guns.json and as GameAssets.json,
// and whatever reads checks as --check-data does, so a seed of either file also feeds
// the other's schema.
#include "content/scenes.h"
#include "fuzz_support.h"
#include "state/data_check.h"
#include "state/game_data.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::AsText(data, size);
    const int sets = game::SetTemplateCount();
    if (auto guns = game::ParseGuns(text); guns.ok()) {
        (void)game::CheckGuns(guns.value(), sets);
        for (int i = -1; i <= game::kStageCount; ++i) (void)guns.value().Pool(i);
        for (int i = -1; i <= game::kGunCount; ++i) (void)guns.value().SkinPrices(i);
        for (int i = -1; i <= game::kPrizeCount; ++i) (void)guns.value().CodePieces(i);
    }
    if (auto assets = game::ParseGameAssets(text); assets.ok()) {
        (void)game::CheckGameAssets(assets.value());
        for (int gun = -1; gun <= game::kGunCount; ++gun)
            for (int skin = -1; skin <= game::kSkinCount; ++skin) (void)assets.value().GunNameAt(gun, skin);
    }
    return 0;
}
