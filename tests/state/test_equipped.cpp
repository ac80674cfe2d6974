// The one checked reading of the equipped gun and skin: anything the store holds that is
// not a gun or a skin reads as gun 0 / skin 0, with one warning per bad value.
#include "platform/core/log.h"
#include "platform/prefs/preference_store.h"
#include "state/equipped.h"
#include "state/pref_keys.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace keys = game::keys;

// One row of a reading table: what to store, the number the reader must return, and the warning it
// must give.
struct Stored {
    const char* what;
    std::function<void(plat::Prefs&, std::string_view)> put;  // empty: the key is missing
    int reads;
    // Must not be null, since Check dereferences it to see whether a warning is expected.
    const char* warning;  // a fragment of the one warning, or empty for none
};

// Makes the storing step for a whole number. The lambda keeps its own copy of v, so it stays valid
// after this function returns.
std::function<void(plat::Prefs&, std::string_view)> Int(int v) {
    return [v](plat::Prefs& p, std::string_view key) { p.SetInt(key, v); };
}

// Gives each row a fresh store, but the rows still depend on their order: what has already been
// warned about carries over from one store to the next. The fraction row expects no line because
// the text row before it has told that fault.
void Check(std::string_view key, const std::vector<Stored>& table, int (*read)(const plat::Prefs&)) {
    for (const Stored& c : table) {
        SCOPED_TRACE(testing::Message() << key << " " << c.what);
        plat::PreferenceStore store({});
        if (c.put) c.put(store, key);
        // Opened after the value is stored, so only lines written while reading are counted.
        plat::log::Capture logs;
        // Reads three times because the warning must come once, while the fallback value must come
        // back on every call.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(read(store), c.reads);
        EXPECT_EQ(logs.Count(key), *c.warning ? 1 : 0) << "one line however often it is read";
        if (*c.warning) {
            EXPECT_TRUE(logs.Contains(c.warning)) << c.warning;
        }
        // A missing key must still be missing after the reads, so the fallback 0 is returned
        // without being saved.
        EXPECT_EQ(store.HasKey(key), static_cast<bool>(c.put)) << "reading never writes";
    }
}

// Covers both edges of 0..5: -1 and 6 read as gun 0 with a warning, while 0 and 5 are returned
// silently. A missing key also reads as 0, but is no fault and gives no line.
TEST(Equipped, TheGunReadsAsStoredOnlyWhenItIsAGun) {
    const std::vector<Stored> table = {
        {"missing", {}, 0, ""},
        {"-1", Int(-1), 0, "stored PresentGun -1 is not a gun (0..5)"},
        {"0", Int(0), 0, ""},
        {"3", Int(3), 3, ""},
        {"5", Int(5), 5, ""},
        {"6", Int(6), 0, "stored PresentGun 6 is not a gun"},
        {"7", Int(7), 0, "stored PresentGun 7 is not a gun"},
        {"99", Int(99), 0, "stored PresentGun 99 is not a gun"},
        {"text", [](plat::Prefs& p, std::string_view k) { p.SetString(k, "P 90"); }, 0, "is not a whole number"},
        // Read straight after the text, it is the same bad value: already told.
        {"fraction", [](plat::Prefs& p, std::string_view k) { p.SetFloat(k, 2.5f); }, 0, ""},
    };
    Check(keys::PresentGun, table, game::EquippedGun);
}

TEST(Equipped, TheSkinReadsAsStoredOnlyWhenItIsASkin) {
    const std::vector<Stored> table = {
        {"missing", {}, 0, ""},
        {"-1", Int(-1), 0, "stored SkinNum -1 is not a skin (0..2)"},
        {"0", Int(0), 0, ""},
        {"1", Int(1), 1, ""},
        {"2", Int(2), 2, ""},
        {"3", Int(3), 0, "stored SkinNum 3 is not a skin"},
        {"text", [](plat::Prefs& p, std::string_view k) { p.SetString(k, "gold"); }, 0, "is not a whole number"},
    };
    Check(keys::SkinNum, table, game::EquippedSkin);
}

TEST(Equipped, ABadValueIsToldAgainOnlyAfterAGoodOneCameBetween) {
    plat::PreferenceStore store({});
    plat::log::Capture logs;
    // The first run of 8 gives one line and the run of 9 another. The good 2 clears the memory, so
    // the last run of 8 is told again: three lines in all, and none for 2.
    for (int v : {8, 8, 8, 9, 9, 2, 8, 8}) {
        store.SetInt(keys::PresentGun, v);
        game::EquippedGun(store);
    }
    EXPECT_EQ(logs.Count("stored PresentGun 8"), 2);
    EXPECT_EQ(logs.Count("stored PresentGun 9"), 1);
    EXPECT_EQ(logs.Count("PresentGun"), 3);
}

// Pairs a good gun with a bad skin and then the reverse, so a bad value in one key must not pull
// the other down to 0.
TEST(Equipped, GunAndSkinAreReadIndependently) {
    plat::PreferenceStore store({});
    store.SetInt(keys::PresentGun, 4);
    store.SetInt(keys::SkinNum, 3);
    EXPECT_EQ(game::EquippedGun(store), 4);
    EXPECT_EQ(game::EquippedSkin(store), 0);
    store.SetInt(keys::PresentGun, 8);
    store.SetInt(keys::SkinNum, 1);
    EXPECT_EQ(game::EquippedGun(store), 0);
    EXPECT_EQ(game::EquippedSkin(store), 1);
}

}  // namespace
