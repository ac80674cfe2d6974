/*
 * Loads the gun record once per component and publishes the component through a shared handle.
 * Awake and Start both lead to Load, which fetches the text, parses it and stores the values; a
 * failure at any step is logged and leaves the record at its defaults.
 */
#include "state/guns_ranges.h"

#include "platform/core/assets_api.h"
#include "platform/core/log.h"

namespace game {

plat::Handle<GunsRanges> GunsRanges::instance;

// Parsing already when created means any component's Start may read the record,
// whatever the creation order; Start repeats nothing.
void GunsRanges::Awake() { Load(); }
void GunsRanges::Start() { Load(); }

void GunsRanges::Load() {
    if (!instance) instance = this;
    if (attempted_) return;
    // Set before the work, so a failed load is neither retried nor logged again from Start.
    attempted_ = true;
    if (!ctx().assets) {
        plat::log::Error("GunsRanges", "no text assets in this scene; \"{}\" is not loaded", kGunsAsset);
        return;
    }
    auto text = ctx().assets->LoadText(kGunsAsset);
    if (!text) {
        plat::log::Error("GunsRanges", "cannot load the text asset \"{}\" ({}); the gun values stay empty",
                         kGunsAsset, kGunsFile);
        return;
    }
    jsonGunsString = *text;
    auto parsed = ParseGuns(jsonGunsString, kGunsFile);
    if (!parsed.ok()) {
        plat::log::Error("GunsRanges", "{}; the gun values stay empty", parsed.error());
        return;
    }
    // Reached only after a good parse, so loaded() never reports true for default values.
    values_ = std::move(parsed).value();
    loaded_ = true;
}

}  // namespace game
