/*
 * Validates the two authored records and gathers every finding as a line of text instead of
 * stopping at the first. CheckGameData loads each file, audits it against its schema, runs the
 * value checks on the parsed record and merges both sets of faults. CheckGuns and CheckGameAssets
 * run just the value checks on a record already in memory. All of them report through a Problems
 * collector, which prefixes the file and key.
 */
#include "state/data_check.h"

#include <fmt/format.h>

#include <algorithm>
#include <set>

namespace game {
namespace {

// Collects the faults of one file in the order they are added. Taking them moves the contents out,
// so a collector is emptied once, at the end.
class Problems {
public:
    explicit Problems(std::string_view file) : file_(file) {}

    template <class... A>
    void Add(std::string_view key, fmt::format_string<A...> f, A&&... a) {
        // The key is kept beside the finished line because CheckFile merges these faults with the
        // schema audit's. A line reads "file: key: message".
        faults_.push_back({std::string(key),
                           fmt::format("{}: {}: {}", file_, key, fmt::format(f, std::forward<A>(a)...))});
    }

    // "<key>: has 5 entries, needs 6 (<why>)"; true when the length is right.
    template <class V>
    bool Length(std::string_view key, const V& values, std::size_t needed, std::string_view why) {
        if (values.size() == needed) return true;
        Add(key, "has {} {}, needs {} ({})", values.size(), Entries(values.size()), needed, why);
        return false;
    }

    std::vector<plat::json::Fault> TakeFaults() { return std::move(faults_); }
    std::vector<std::string> Take() {
        std::vector<std::string> lines;
        for (auto& f : faults_) lines.push_back(std::move(f.line));
        return lines;
    }

    static const char* Entries(std::size_t n) { return n == 1 ? "entry" : "entries"; }

private:
    // A view, not a copy: the file name passed in must outlive the collector.
    std::string_view file_;
    std::vector<plat::json::Fault> faults_;
};

std::string Indexed(std::string_view key, std::size_t i) { return fmt::format("{}[{}]", key, i); }

// The first kGunCount entries; a wrong length is reported on its own.
template <class V>
std::size_t GunEntries(const V& values) {
    // Taking the smaller count keeps a short list from being read past its end and leaves surplus
    // entries to the length check.
    return std::min(values.size(), static_cast<std::size_t>(kGunCount));
}

void CheckPerGun(const JsonGunsTextReader& g, Problems& p) {
    const std::pair<const char*, const std::vector<int>*> ints[] = {
        {"gunDamage", &g.gunDamage},   {"enemyStanding", &g.enemyStanding},
        {"enemySheild", &g.enemySheild}, {"enemyKneel", &g.enemyKneel},
        {"gunAmmo", &g.gunAmmo},       {"gunMaxAmmo", &g.gunMaxAmmo},
        {"gunDispAmmo", &g.gunDispAmmo},
    };
    for (const auto& [key, values] : ints) p.Length(key, *values, kGunCount, "one per gun");
    p.Length("gunRange", g.gunRange, kGunCount, "one per gun");

    // Of the int lists above, only these three have their values checked as well; the others are
    // held to their length alone.
    const std::pair<const char*, const std::vector<int>*> hits[] = {
        {"enemyStanding", &g.enemyStanding}, {"enemySheild", &g.enemySheild},
        {"enemyKneel", &g.enemyKneel}};
    for (const auto& [key, values] : hits) {
        for (std::size_t i = 0; i < GunEntries(*values); ++i) {
            if ((*values)[i] < 1) {
                p.Add(Indexed(key, i), "gun {} needs at least 1 hit, found {}", i, (*values)[i]);
            }
        }
    }
    for (std::size_t i = 0; i < GunEntries(g.gunRange); ++i) {
        // Written as a negated "above 0" so that a NaN, which fails every comparison, would be
        // reported too.
        if (!(g.gunRange[i] > 0)) {
            p.Add(Indexed("gunRange", i), "gun {} range must be above 0, found {}", i, g.gunRange[i]);
        }
    }

    for (int gun = 0; gun < kGunCount; ++gun) {
        const char* key = JsonGunsTextReader::SkinKey(gun);
        const auto& prices = g.SkinPrices(gun);
        p.Length(key, prices, kSkinCount, "one per skin");
        // Runs over the prices present, not kSkinCount, so a short list is safe to walk and a
        // surplus price is still checked.
        for (std::size_t i = 0; i < prices.size(); ++i) {
            if (prices[i] < 0) p.Add(Indexed(key, i), "price is negative ({})", prices[i]);
        }
    }
}

void CheckPools(const JsonGunsTextReader& g, int setTemplateCount, Problems& p) {
    for (int stage = 0; stage < kStageCount; ++stage) {
        const char* key = JsonGunsTextReader::PoolKey(stage);
        const auto& pool = g.Pool(stage);
        if (pool.size() < 2) {
            p.Add(key, "has {} {}, needs at least 2 (position 0 is never drawn)", pool.size(),
                  Problems::Entries(pool.size()));
            // Needed before the search below, which starts at begin() + 2 and would run past the
            // end of a shorter pool.
            continue;
        }
        // Each draw must differ from the previous set, which one distinct number can never do.
        bool twoDistinct = std::any_of(pool.begin() + 2, pool.end(), [&](int n) { return n != pool[1]; });
        // Entries from position 2 on are compared with position 1: {0, 4, 4} is reported and {0,
        // 4, 7} passes. A pool of exactly two leaves nothing to compare, so it is reported as
        // well.
        if (!twoDistinct) {
            p.Add(key, "cannot draw a number different from the last one (needs two distinct set "
                       "numbers after position 0)");
        }
        // Position 0 is skipped because it is not drawn, so its value may be out of range. With 10
        // templates, 1 to 9 and 0 pass from position 1 on, while 10 is reported.
        for (std::size_t i = 1; i < pool.size(); ++i) {
            if (pool[i] < 0 || pool[i] >= setTemplateCount) {
                p.Add(Indexed(key, i), "set {} does not exist (set numbers are 0..{})", pool[i],
                      setTemplateCount - 1);
            }
        }
    }
}

// Checks each prize's pieces for number, emptiness, repeats within the prize and overlap with
// other prizes. A short list is still examined piece by piece.
void CheckCodePieces(const JsonGunsTextReader& g, Problems& p) {
    constexpr std::size_t kMinPieces = 8;
    for (int prize = 0; prize < kPrizeCount; ++prize) {
        const char* key = JsonGunsTextReader::PrizeKey(prize);
        const auto& pieces = g.CodePieces(prize);
        if (pieces.size() < kMinPieces) {
            p.Add(key, "has {} claim-code pieces, needs at least {}", pieces.size(), kMinPieces);
        }
        // Both sets hold views into the strings of `pieces`, which stays unchanged while they are
        // in use. `seen` finds a repeat and `reported` limits it to one line, so a piece listed
        // three times is named once.
        std::set<std::string_view> seen, reported;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            const std::string& piece = pieces[i];
            if (piece.empty()) {
                p.Add(Indexed(key, i), "empty claim-code piece");
                continue;
            }
            if (!seen.insert(piece).second) {
                if (reported.insert(piece).second) {
                    p.Add(key, "claim-code piece \"{}\" appears more than once", piece);
                }
                // A repeat skips the comparison with other prizes, which its first occurrence has
                // already been through.
                continue;
            }
            // A code has to tell its prize, so pieces are never shared between prizes.
            for (int other = 0; other < prize; ++other) {
                // Only lower-numbered prizes are searched, so a shared pair is reported once,
                // under the later prize. A piece found in prizes 0, 1 and 2 gives two lines, both
                // naming prize 0, because the search stops at its first match.
                const auto& earlier = g.CodePieces(other);
                if (std::find(earlier.begin(), earlier.end(), piece) != earlier.end()) {
                    p.Add(key, "claim-code piece \"{}\" is also a {} piece", piece,
                          JsonGunsTextReader::PrizeKey(other));
                    break;
                }
            }
        }
    }
}

// Shared by CheckGuns and CheckGameData, so a new check on the guns record added here reaches
// both.
void GunsProblems(const JsonGunsTextReader& guns, int setTemplateCount, Problems& p) {
    CheckPerGun(guns, p);
    CheckPools(guns, setTemplateCount, p);
    CheckCodePieces(guns, p);
    if (guns.cardsGoldValue < 0) p.Add("cardsGoldValue", "price is negative ({})", guns.cardsGoldValue);
    if (!guns.password.empty()) {
        p.Add("password", "a pass phrase must not ship in the asset; it comes from a setting");
    }
}

void GameAssetsProblems(const JsonGameAssets& assets, Problems& p) {
    // One flat list covers every gun and skin pairing, so its length is the product of the two
    // counts.
    p.Length("GunName", assets.GunName, kGunCount * kSkinCount,
             fmt::format("{} guns x {} skins", kGunCount, kSkinCount));
    p.Length("GunCost", assets.GunCost, kGunCount, "one per gun");
    for (std::size_t i = 0; i < assets.GunCost.size(); ++i) {
        if (assets.GunCost[i] < 0) p.Add(Indexed("GunCost", i), "price is negative ({})", assets.GunCost[i]);
    }
    if (assets.homeAdsUpdateTime <= 0) {
        p.Add("homeAdsUpdateTime", "the energy refill interval must be above 0 minutes, found {}",
              assets.homeAdsUpdateTime);
    }
}

// Every fault of one record's file: what its schema finds (unknown, missing and
// out-of-range keys, wrong types), then what `check` finds in the values the game would
// read, each fault once.
template <class R, class Check>
void CheckFile(const plat::TextAssets& assets, std::string_view asset, std::string_view file,
               Check check, std::vector<std::string>& lines) {
    // Without the text neither the audit nor the checks can run, so a failed load yields this
    // single line for the file.
    const auto text = assets.LoadText(asset);
    if (!text) {
        lines.push_back(fmt::format("{}: cannot be loaded (text asset \"{}\")", file, asset));
        return;
    }
    // The audit works from the raw text, so its faults are listed even when the record cannot be
    // read below.
    const auto audit = plat::json::AuditRecord<R>(*text, file);
    std::vector<plat::json::Fault> checked;
    // A value of the wrong type leaves nothing sound to check; the audit has named it.
    if (auto record = plat::json::ReadRecord<R>(*text, file); record.ok()) {
        Problems p(file);
        check(record.value(), p);
        checked = p.TakeFaults();
    }
    for (auto& line : plat::json::MergeFaults(audit, checked)) lines.push_back(std::move(line));
}

}  // namespace

std::vector<std::string> CheckGuns(const JsonGunsTextReader& guns, int setTemplateCount,
                                   std::string_view fileName) {
    Problems p(fileName);
    GunsProblems(guns, setTemplateCount, p);
    return p.Take();
}

std::vector<std::string> CheckGameAssets(const JsonGameAssets& assets, std::string_view fileName) {
    Problems p(fileName);
    GameAssetsProblems(assets, p);
    return p.Take();
}

// The files are checked independently, guns first: a failure in one does not keep the other from
// being reported.
std::vector<std::string> CheckGameData(const plat::TextAssets& assets, int setTemplateCount) {
    std::vector<std::string> lines;
    // The wrapper brings in setTemplateCount, since CheckFile calls its check with just the record
    // and the collector.
    CheckFile<JsonGunsTextReader>(
        assets, kGunsAsset, kGunsFile,
        [&](const JsonGunsTextReader& g, Problems& p) { GunsProblems(g, setTemplateCount, p); }, lines);
    CheckFile<JsonGameAssets>(assets, kGameAssetsAsset, kGameAssetsFile, GameAssetsProblems, lines);
    return lines;
}

}  // namespace game
