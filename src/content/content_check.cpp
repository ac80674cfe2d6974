#include "content/content_check.h"

#include "content/enemy_content.h"
#include "content/glass_pane.h"
#include "content/home_scene.h"
#include "content/screen_components.h"
#include "content/track_sets.h"
#include "platform/anim/anim_json.h"
#include "rewards/all_cards.h"
#include "rewards/authentication_code_generator.h"
#include "state/game_data.h"
#include "screens/end_screen_anim.h"
#include "screens/gold_animation.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <string_view>

namespace game {
namespace {

// What the code asks of a graph: triggers it fires, states it plays by name, and the
// methods the graph must call for the game to go on (a missing call hangs the object).
struct GraphNeeds {
    std::string_view name;
    std::vector<std::string_view> triggers;
    std::vector<std::string_view> states;
    std::vector<std::string_view> calls;
    std::string_view entry;  // empty: any
};

const std::vector<GraphNeeds>& Needs() {
    static const std::vector<GraphNeeds> table = {
        {kSoldierGraph, {"Hitting", "Firing", "Death"}, {}, {}, {}},
        {kShieldSoldierGraph, {"Hitted", "SheildFall", "Firing", "Death"}, {}, {}, {}},
        {kEnemyGlowGraph, {"Shooted"}, {}, {"DestroyThisObj"}, {}},
        // Showing the cursor rewinds it to its entry state, which is what restarts the aim.
        {kTargetCursorGraph, {}, {"Targets"}, {"angleCompleted"}, "Targets"},
        {kMuzzleFlashGraph, {"Fire"}, {}, {}, {}},
        {kHelicopterGraph, {"Death"}, {}, {}, {}},
        {kCopLightsGraph, {}, {}, {}, {}},
        {kGlassPaneGraph, {"HitBreak", "BulletBreak"}, {}, {"EndThis"}, {}},
        {"BloodOverlay", {}, {}, {"HitBulletOff"}, {}},
        {"Crosshair", {"Shooting"}, {}, {}, {}},
        {"CamShake", {}, {}, {}, {}},
        // The jump video's end (or a retry) moves the camera into the run.
        {"CamOpening", {"Scene"}, {}, {}, {}},
        {"TitleFull", {}, {}, {"AnimOver"}, {}},
        {"TitleShort", {}, {}, {}, {}},
        // The logo scene's backstop: the card leads on should the logo never end.
        {"TitleCard", {}, {}, {"EndScene"}, {}},
        {"SpeedLines", {}, {}, {}, {}},
        {"VisorBreak", {}, {}, {}, {}},
        {"Gun_Pistol", {"Fire", "Reload"}, {"Idle"}, {}, {}},
        {"Gun_DualPistol", {"Fire", "Reload"}, {"Idle"}, {}, {}},
        {"Gun_ShotGun", {"Fire", "Reload"}, {"Idle"}, {}, {}},
        {"Gun_Rifle", {"Fire", "Reload"}, {"Idle"}, {}, {}},
        {"Gun_SMG", {"Fire", "Reload"}, {"Idle"}, {}, {}},
        {"Gun_MachineGun", {"Fire", "Reload"}, {"Idle"}, {}, {}},
        // Driven by its bools alone; a point shown again rewinds to its entry, which must be dark.
        {"EnergyPoint", {}, {}, {}, "Off"},
        {kGoldBurstGraph, {kGoldBurstTrigger}, {}, {}, {}},
        {kResultsFrameGraph, {}, {}, {}, {}},
        // The card draw: a card is picked only face down and idle, and only once the
        // shuffle has said so.
        {"RewardCard", {"FlipCard", "FlipBack"}, {AllCards::kBackState, AllCards::kFlipBackState}, {}, {}},
        {"RewardCards", {"Shuffle"}, {}, {"OpencardEnable"}, {}},
        {"RewardClaim", {"Claim"}, {}, {}, {}},
        {"RewardGiftBox", {"Bounce"}, {}, {}, {}},
        // Played by the armoury and the track sets, which check their own needs of them.
        {"GunDisp", {}, {}, {}, {}},
        {"Train", {}, {}, {}, {}},
    };
    return table;
}

bool HasTrigger(const plat::AnimGraph& g, std::string_view name) {
    const int i = g.FindParameter(name);
    return i >= 0 && g.parameters()[static_cast<std::size_t>(i)].type == plat::AnimParamType::Trigger;
}

bool Calls(const plat::AnimGraph& g, std::string_view method) {
    return std::any_of(g.states().begin(), g.states().end(), [&](const plat::AnimState& s) {
        return std::any_of(s.events.begin(), s.events.end(),
                           [&](const plat::AnimEvent& e) { return e.method == method; });
    });
}

// The claim-code generator's piece count, as the home screen sets it (its default when
// the file leaves it out); nullopt when the screen cannot be read (reported elsewhere).
std::optional<int> CodeDigits(const plat::TextAssets& assets) {
    const auto text = assets.LoadText(fmt::format("screens/{}", kHomeScreenFile));
    if (!text) return std::nullopt;
    const auto j = nlohmann::json::parse(*text, nullptr, false);
    if (j.is_discarded()) return std::nullopt;
    std::optional<int> digits;
    const auto visit = [&](const auto& self, const nlohmann::json& o) -> void {
        if (!o.is_object()) return;
        if (const auto c = o.find("components"); c != o.end() && c->is_array())
            for (const auto& comp : *c)
                if (comp.is_object() && comp.value("type", "") == "AuthenticationCodeGenerator") {
                    const auto d = comp.find("maxDigits");
                    digits = d != comp.end() && d->is_number_integer()
                                 ? d->get<int>()
                                 : AuthenticationCodeGenerator::kDefaultDigits;
                }
        if (const auto ch = o.find("children"); ch != o.end() && ch->is_array())
            for (const auto& child : *ch) self(self, child);
    };
    if (const auto objs = j.find("objects"); objs != j.end() && objs->is_array())
        for (const auto& o : *objs) visit(visit, o);
    return digits;
}

// A claim code is that many distinct pieces of its prize's array: a shorter array could
// only give half a code.
void CheckCodeLength(const plat::TextAssets& assets, std::vector<std::string>& problems) {
    const std::optional<int> digits = CodeDigits(assets);
    if (!digits) return;
    const std::string screen = fmt::format("screens/{}", kHomeScreenFile);
    if (*digits < 1) {
        problems.push_back(fmt::format("{}: key \"maxDigits\": a claim code needs at least 1 piece, found {}",
                                       screen, *digits));
        return;
    }
    const auto text = assets.LoadText(kGunsAsset);
    if (!text) return;
    const auto guns = ParseGuns(*text);
    if (!guns.ok()) return;  // the record's own check names the fault
    for (int prize = 0; prize < kPrizeCount; ++prize) {
        const auto& pieces = guns.value().CodePieces(prize);
        // Fewer than a default code's pieces is the record's own fault, named by its check.
        if (pieces.size() < static_cast<std::size_t>(AuthenticationCodeGenerator::kDefaultDigits)) continue;
        if (pieces.size() < static_cast<std::size_t>(*digits))
            problems.push_back(fmt::format(
                "{}: key \"{}\": has {} claim-code pieces, but a code takes {} ({} sets maxDigits)", kGunsFile,
                JsonGunsTextReader::PrizeKey(prize), pieces.size(), *digits, screen));
    }
}

}  // namespace

std::vector<std::string> CheckContentData(const plat::TextAssets& assets) {
    std::vector<std::string> problems;
    for (auto& p : CheckTrackSets(assets)) problems.push_back(std::move(p));
    for (auto& p : CheckScreens(assets)) problems.push_back(std::move(p));
    CheckCodeLength(assets, problems);
    for (const GraphNeeds& need : Needs()) {
        const std::string asset = fmt::format("anim/{}", need.name);
        const auto faults = plat::AuditAnimGraph(assets, asset);
        problems.insert(problems.end(), faults.begin(), faults.end());
        // What the game would play is also held to its needs; a graph it refuses is named above.
        const auto loaded = plat::LoadAnimGraph(assets, asset);
        if (!loaded.ok()) continue;
        const plat::AnimGraph& g = *loaded.graph;
        for (std::string_view t : need.triggers)
            if (!HasTrigger(g, t))
                problems.push_back(
                    fmt::format("{}: key \"parameters\": no trigger \"{}\", which the game fires", asset, t));
        for (std::string_view s : need.states)
            if (g.FindState(s) < 0)
                problems.push_back(fmt::format("{}: key \"states\": no state \"{}\", which the game plays", asset, s));
        for (std::string_view m : need.calls)
            if (!Calls(g, m))
                problems.push_back(fmt::format("{}: key \"states\": no event calls \"{}\", which the game waits for",
                                               asset, m));
        const bool entryOk =
            !g.states().empty() && g.states()[static_cast<std::size_t>(g.entry())].name == need.entry;
        if (!need.entry.empty() && !entryOk)
            problems.push_back(fmt::format("{}: key \"entry\": must be \"{}\"", asset, need.entry));
    }
    // The track sets read the train's graph too: a fault in it is named once.
    std::vector<std::string> once;
    for (auto& p : problems)
        if (std::find(once.begin(), once.end(), p) == once.end()) once.push_back(std::move(p));
    return once;
}

}  // namespace game
