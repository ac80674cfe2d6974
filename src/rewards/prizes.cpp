/*
 * Chooses a prize from the date and a roll, in three steps the caller runs in order: PrizeTableFor
 * picks the table, RollPrize maps the roll to a prize, and StorePrize writes the count. RollPrize
 * reads the store for the prizes won once but changes nothing, so a prize is not counted until it
 * is stored.
 */
#include "rewards/prizes.h"

#include "platform/core/prefs_api.h"
#include "state/pref_keys.h"

namespace game {

namespace {
// This array and kLabels are both indexed by prize number, so their orders must agree: index 3 is
// the key chain in each.
constexpr std::array<std::string_view, kPrizeKinds> kCountKeys{
    "", keys::Band, keys::Poster, keys::KeyChain, keys::Cap, keys::Shirt, keys::Ticket};
constexpr std::array<std::string_view, kPrizeKinds> kLabels{"Energy", "Band",   "Poster", "Key chain",
                                                            "Cap",    "Tshirt", "Ticket"};

bool InRange(int prize) { return prize >= 0 && prize < kPrizeKinds; }

PrizeRoll Counted(int prize) { return {prize, kCountKeys[static_cast<std::size_t>(prize)], false}; }
}  // namespace

std::string_view PrizeCountKey(int prize) { return InRange(prize) ? kCountKeys[static_cast<std::size_t>(prize)] : ""; }
std::string_view PrizeLabel(int prize) { return InRange(prize) ? kLabels[static_cast<std::size_t>(prize)] : ""; }

std::string_view PrizeTableName(PrizeTable t) {
    switch (t) {
        case PrizeTable::Ticket: return "ticket";
        case PrizeTable::ShirtCap: return "shirt and cap";
        case PrizeTable::KeyChainPoster: return "key chain and poster";
        case PrizeTable::Idle: return "idle";
    }
    return "";
}

PrizeTable PrizeTableFor(const plat::DateTime& now) {
    // Outside the year and the two months tested here the idle table applies. Inside them, day 18
    // gives Ticket, day 16 ShirtCap and day 5 KeyChainPoster.
    if (now.year != 2019 || (now.month != 7 && now.month != 8)) return PrizeTable::Idle;
    if (now.day == 18 || now.day == 22) return PrizeTable::Ticket;
    if (now.day == 16 || now.day == 27) return PrizeTable::ShirtCap;
    return PrizeTable::KeyChainPoster;
}

PrizeRoll RollPrize(PrizeTable table, int r, const plat::Prefs& prefs) {
    switch (table) {
        case PrizeTable::Ticket:
            // Limits are inclusive and tested upwards, so the first match wins. Of the rolls 0 to
            // 99, energy takes 0 to 25 (26 rolls), and 86 to 99 (14 rolls) are left for the
            // ticket.
            if (r <= 25) return {};
            if (r <= 45) return Counted(kPrizeBand);
            if (r <= 65) return Counted(kPrizePoster);
            // 76 to 85 award the key chain too, so every roll settles a prize that is
            // both shown and stored.
            if (r <= 85) return Counted(kPrizeKeyChain);
            if (prefs.GetInt(keys::Ticket) == 0) return {kPrizeTicket, keys::Ticket, true};
            return {kPrizeKeyChain, "", false};  // the ticket is won once: a key chain is shown
        case PrizeTable::ShirtCap:
            if (r <= 20) return {};
            if (r <= 40) return Counted(kPrizeBand);
            if (r <= 60) return Counted(kPrizePoster);
            if (r <= 80) return Counted(kPrizeKeyChain);
            if (r <= 90) return Counted(kPrizeCap);
            // Rolls 91 to 99 win the shirt once; after that they count as a cap.
            if (prefs.GetInt(keys::Shirt) == 0) return {kPrizeShirt, keys::Shirt, true};
            return Counted(kPrizeCap);
        case PrizeTable::KeyChainPoster:
            if (r <= 25) return {};
            if (r <= 50) return Counted(kPrizeBand);
            if (r <= 75) return Counted(kPrizePoster);
            return Counted(kPrizeKeyChain);
        case PrizeTable::Idle:
            if (r <= 50) return {};
            return Counted(kPrizeBand);
    }
    return {};
}

void StorePrize(const PrizeRoll& roll, plat::Prefs& prefs) {
    if (roll.countKey.empty()) return;
    // A prize won once is set to 1, while others go up by one: a band count of 2 becomes 3.
    prefs.SetInt(roll.countKey, roll.once ? 1 : prefs.GetInt(roll.countKey) + 1);
}

}  // namespace game
