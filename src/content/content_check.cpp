#include "content/content_check.h"

#include "content/enemy_content.h"
#include "content/glass_pane.h"
#include "content/screen_components.h"
#include "content/track_sets.h"
#include "platform/anim/anim_json.h"
#include "screens/end_screen_anim.h"
#include "screens/gold_animation.h"

#include <fmt/format.h>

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

}  // namespace

std::vector<std::string> CheckContentData(const plat::TextAssets& assets) {
    std::vector<std::string> problems;
    if (std::string why = CheckTrackSets(assets); !why.empty()) problems.push_back(why);
    for (auto& p : CheckScreens(assets)) problems.push_back(std::move(p));
    for (const GraphNeeds& need : Needs()) {
        const std::string asset = fmt::format("anim/{}", need.name);
        const auto loaded = plat::LoadAnimGraph(assets, asset);
        if (!loaded.ok()) {
            problems.push_back(loaded.error);
            continue;
        }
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
    return problems;
}

}  // namespace game
