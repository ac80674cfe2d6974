// The four prize tables and the dates that pick them: every roll of every table settles a
// prize that is both shown and stored, and the once-only prizes are won once.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/prefs/preference_store.h"
#include "rewards/prizes.h"
#include "state/pref_keys.h"

namespace {

using game::PrizeTable;
namespace keys = game::keys;

// Checks the prize rules end to end against in-memory preferences, so no count outlives its store.
// A date goes through PrizeTableFor to a table, RollPrize turns that table, a number from 0 to 99
// and the stored counts into a prize and a count key, and StorePrize writes the result back. The
// expected tables are written out as rows of roll ranges, and the big test walks them one roll at
// a time. The order matters: counts are seeded before the roll, because RollPrize reads them to
// see whether a once-only prize is already won.
plat::PreferenceStoreOptions InMemory() {
    plat::PreferenceStoreOptions o;
    o.memoryOnly = true;
    return o;
}

struct DateCase {
    const char* when;
    PrizeTable table;
};

TEST(PrizeDates, PromotionDaysOfJulyAndAugust2019PickTheirTablesAndEveryOtherDateIsIdle) {
    // The times reach both ends of a day: midnight opens 16 July and 23:59:59 still belongs to 22
    // August. The last two rows hold the year fixed, since 18 July picks the ticket table in 2019
    // but nothing in 2020.
    const DateCase cases[] = {
        {"2019-07-18T10:00:00", PrizeTable::Ticket},         {"2019-08-22T23:59:59", PrizeTable::Ticket},
        {"2019-07-16T00:00:00", PrizeTable::ShirtCap},       {"2019-08-27T12:00:00", PrizeTable::ShirtCap},
        {"2019-07-01T10:00:00", PrizeTable::KeyChainPoster}, {"2019-08-31T10:00:00", PrizeTable::KeyChainPoster},
        {"2019-06-18T10:00:00", PrizeTable::Idle},           {"2019-09-22T10:00:00", PrizeTable::Idle},
        {"2020-07-18T10:00:00", PrizeTable::Idle},           {"2018-08-16T10:00:00", PrizeTable::Idle},
    };
    for (const auto& c : cases) {
        const auto when = plat::DateTime::Parse(c.when);
        // A date that fails to parse stops the test here, before the result is dereferenced below.
        ASSERT_TRUE(when) << c.when;
        EXPECT_EQ(game::PrizeTableFor(*when), c.table) << c.when;
    }
}

// One row of a table: rolls lo..hi give `prize` and change `key` (empty: nothing changes).
struct Row {
    int lo, hi, prize;
    std::string key;
};

// One table in one state of the once-only prizes. Ticket and ShirtCap appear twice because their
// top rolls settle differently once the prize is won: roll 95 on a ShirtCap day gives prize 5, or
// prize 4 if the shirt is already there.
struct TableCase {
    std::vector<const char*> dates;  // days that pick the table
    PrizeTable table;
    bool onceOnlyWon;  // "Ticket" and "Shirt" already 1
    std::vector<Row> rows;
};

TEST(PrizeTables, EveryRollOfTheDaysTableSettlesThePrizeItShowsAndStoresIt) {
    const std::vector<TableCase> cases = {
        {{"2019-07-18T10:00:00", "2019-08-22T10:00:00"},
         PrizeTable::Ticket,
         false,
         {{0, 25, 0, ""}, {26, 45, 1, "Band"}, {46, 65, 2, "Poster"}, {66, 85, 3, "KeyChain"}, {86, 99, 6, "Ticket"}}},
        // The ticket is won once: a key chain is shown and no count changes.
        {{"2019-07-22T10:00:00"},
         PrizeTable::Ticket,
         true,
         {{0, 25, 0, ""}, {26, 45, 1, "Band"}, {46, 65, 2, "Poster"}, {66, 85, 3, "KeyChain"}, {86, 99, 3, ""}}},
        {{"2019-07-16T10:00:00", "2019-08-27T10:00:00"},
         PrizeTable::ShirtCap,
         false,
         {{0, 20, 0, ""},
          {21, 40, 1, "Band"},
          {41, 60, 2, "Poster"},
          {61, 80, 3, "KeyChain"},
          {81, 90, 4, "Cap"},
          {91, 99, 5, "Shirt"}}},
        // A second T-shirt is a cap instead.
        {{"2019-08-16T10:00:00"},
         PrizeTable::ShirtCap,
         true,
         {{0, 20, 0, ""}, {21, 40, 1, "Band"}, {41, 60, 2, "Poster"}, {61, 80, 3, "KeyChain"}, {81, 99, 4, "Cap"}}},
        {{"2019-07-20T10:00:00", "2019-08-01T10:00:00"},
         PrizeTable::KeyChainPoster,
         false,
         {{0, 25, 0, ""}, {26, 50, 1, "Band"}, {51, 75, 2, "Poster"}, {76, 99, 3, "KeyChain"}}},
        {{"2019-09-18T10:00:00", "2020-07-18T10:00:00"},
         PrizeTable::Idle,
         false,
         {{0, 50, 0, ""}, {51, 99, 1, "Band"}}},
    };
    for (const TableCase& c : cases)
        for (const char* date : c.dates) {
            const auto when = plat::DateTime::Parse(date);
            ASSERT_TRUE(when) << date;
            // The rows below only make sense for this table, so a date that picks another one ends
            // the test instead of failing on a hundred rolls.
            ASSERT_EQ(game::PrizeTableFor(*when), c.table) << date;
            int covered = 0;
            for (const Row& row : c.rows) {
                for (int r = row.lo; r <= row.hi; ++r, ++covered) {
                    // A fresh store for each roll keeps a ticket stored at roll 86 from changing
                    // what roll 87 gives.
                    plat::PreferenceStore prefs(InMemory());
                    const int once = c.onceOnlyWon ? 1 : 0;
                    // Counts before the roll: two bands, the once-only prizes as the case says.
                    std::map<std::string, int> expected = {{"Band", 2}, {"Poster", 0},   {"KeyChain", 0},
                                                           {"Cap", 0},  {"Shirt", once}, {"Ticket", once}};
                    for (const auto& [k, v] : expected) prefs.SetInt(k, v);
                    const game::PrizeRoll roll = game::RollPrize(game::PrizeTableFor(*when), r, prefs);
                    SCOPED_TRACE(std::string(date) + ": " + std::string(game::PrizeTableName(c.table)) +
                                 (c.onceOnlyWon ? " (won)" : "") + ", r = " + std::to_string(r));
                    EXPECT_EQ(roll.prize, row.prize);
                    EXPECT_EQ(std::string(roll.countKey), row.key);
                    game::StorePrize(roll, prefs);
                    // Once-only counts are set to 1 and the others go up by one. Roll 30 on a
                    // ticket day takes Band from 2 to 3; roll 90 takes Ticket from 0 to 1, or,
                    // when already won, has an empty key and leaves the map as seeded.
                    if (!row.key.empty())
                        expected[row.key] = row.key == "Ticket" || row.key == "Shirt" ? 1 : expected[row.key] + 1;
                    // All six counts are compared, so a prize that also changes a neighbour's
                    // count fails too.
                    for (const auto& [k, v] : expected) EXPECT_EQ(prefs.GetInt(k), v) << k;
                }
            }
            EXPECT_EQ(covered, 100) << "a table must cover every roll once";
        }
}

TEST(PrizeTables, FacesAndCountKeysByPrizeNumber) {
    const char* labels[] = {"Energy", "Band", "Poster", "Key chain", "Cap", "Tshirt", "Ticket"};
    const char* counts[] = {"", "Band", "Poster", "KeyChain", "Cap", "Shirt", "Ticket"};
    // Both arrays hold seven entries, indexed by prize number, so a new prize kind needs an entry
    // in each or this loop reads past their ends.
    for (int n = 0; n < game::kPrizeKinds; ++n) {
        EXPECT_EQ(game::PrizeLabel(n), labels[n]);
        EXPECT_EQ(game::PrizeCountKey(n), counts[n]);
    }
    // -1 and 7 lie just outside the valid 0 to 6; both lookups answer such numbers with empty
    // text.
    for (int n : {-1, 7, 1000}) {
        EXPECT_EQ(game::PrizeLabel(n), "");
        EXPECT_EQ(game::PrizeCountKey(n), "");
    }
}

}  // namespace
