#pragma once
// The seven prize kinds of the card draw and the four tables that pick one, by date.
// Numbers are shared by the card faces, the drawn prize and the claim code (a code is
// made for prize n from piece array n - 1).
#include "platform/core/services.h"

#include <array>
#include <string_view>

namespace plat {
class Prefs;
}

namespace game {

inline constexpr int kPrizeKinds = 7;  // 0 energy, 1 band, 2 poster, 3 key chain, 4 cap, 5 T-shirt, 6 ticket
inline constexpr int kPrizeEnergy = 0, kPrizeBand = 1, kPrizePoster = 2, kPrizeKeyChain = 3, kPrizeCap = 4,
                     kPrizeShirt = 5, kPrizeTicket = 6;
inline constexpr int kMaxClaimCodes = 15;

// "" for energy and for numbers out of range.
std::string_view PrizeCountKey(int prize);
// What a revealed card says: "Energy", "Band", ... ("" out of range).
std::string_view PrizeLabel(int prize);

enum class PrizeTable { Ticket, ShirtCap, KeyChainPoster, Idle };
std::string_view PrizeTableName(PrizeTable t);

// Promotion days of July and August 2019 pick the richer tables; any other date the idle one.
PrizeTable PrizeTableFor(const plat::DateTime& now);

// One roll r (0..99) of a table: the prize the card shows and what it stores.
struct PrizeRoll {
    int prize = kPrizeEnergy;
    std::string_view countKey;  // "" : no count changes
    bool once = false;          // the count is set to 1 (a once-only prize), not added to
};
PrizeRoll RollPrize(PrizeTable table, int r, const plat::Prefs& prefs);
// Stores the count; energy is filled by the caller (it also restarts the refill clock).
void StorePrize(const PrizeRoll& roll, plat::Prefs& prefs);

}  // namespace game
