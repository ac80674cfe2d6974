/*
 * Checks how animation graphs written as JSON are read, refused, audited and loaded.
 * ParseAnimGraph() takes the text and a source name, which becomes the graph's name and opens its
 * error text; AuditAnimGraph() returns a list of lines for the same kind of text, and
 * LoadAnimGraph() fetches the text by name first. The sample kGun is read part by part, played on
 * the fixture's animator and audited after small edits, so a change to its order, lengths or
 * speeds reaches several tests at once.
 */
#include "anim_fixture.h"

#include "platform/anim/anim_json.h"
#include "platform/core/assets_api.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using animtest::AnimTest;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Firing lists its event at 1 before the one at 0, so reading it also shows the sorting. At speed
// 2 its 0.25 s pass in 0.125 s. Shooting starts true, which lets Fire alone open the first
// transition, and "*" as a source stands for any state.
constexpr const char* kGun = R"({
  "parameters": [{"name": "Fire", "type": "trigger"},
                 {"name": "Death", "type": "trigger"},
                 {"name": "Shooting", "type": "bool", "default": true}],
  "entry": "Idle",
  "states": [
    {"name": "Idle", "length": 1.0, "loop": true},
    {"name": "Firing", "length": 0.25, "speed": 2,
     "events": [{"at": 1.0, "method": "End"}, {"at": 0, "method": "Say", "arg": "bang"}],
     "tracks": [{"path": "", "property": "position",
                 "keys": [{"t": 0, "v": [0, 0, 0]}, {"t": 1, "v": [0, 0.1, 0]}]},
                {"path": "Flash", "property": "active",
                 "keys": [{"t": 0, "on": true}, {"t": 0.5, "on": false}]}]},
    {"name": "Death", "length": 2.0}
  ],
  "transitions": [
    {"from": "Idle", "to": "Firing", "conditions": [{"param": "Fire", "is": "trigger"},
                                                    {"param": "Shooting", "is": "true"}]},
    {"from": "Firing", "to": "Idle", "exitTime": 1.0},
    {"from": "*", "to": "Death", "conditions": [{"param": "Death", "is": "trigger"}]}
  ]
})";

TEST(AnimJson, ReadsEveryPart) {
    auto r = plat::ParseAnimGraph(kGun, "Gun.json");
    ASSERT_TRUE(r.ok()) << r.error;
    const plat::AnimGraph& g = *r.graph;
    EXPECT_EQ(g.name(), "Gun.json");
    ASSERT_EQ(g.parameters().size(), 3u);
    EXPECT_EQ(g.parameters()[0].type, plat::AnimParamType::Trigger);
    EXPECT_TRUE(g.parameters()[2].defaultValue);
    const plat::AnimState& firing = g.states()[g.FindState("Firing")];
    EXPECT_FLOAT_EQ(firing.length, 0.25f);
    EXPECT_FLOAT_EQ(firing.speed, 2.0f);
    EXPECT_FALSE(firing.loop);
    ASSERT_EQ(firing.events.size(), 2u);
    EXPECT_EQ(firing.events[0].arg, "bang");
    ASSERT_EQ(firing.tracks.size(), 2u);
    EXPECT_FLOAT_EQ(firing.tracks[0].keys[1].value.y, 0.1f);
    EXPECT_EQ(firing.tracks[1].property, plat::AnimProperty::Active);
    // An active key uses the same value field as a position key: "on": false becomes 0 in x.
    EXPECT_EQ(firing.tracks[1].keys[1].value.x, 0.0f);
    ASSERT_EQ(g.transitions().size(), 3u);
    EXPECT_EQ(g.transitions()[1].exitTime, 1.0f);
    EXPECT_FALSE(g.transitions()[0].exitTime.has_value()) << "no exitTime key: none";
    // "*" gives a marker in place of a state index, so test from against kAnyState before using it
    // to look up a state.
    EXPECT_EQ(g.transitions()[2].from, plat::AnimTransition::kAnyState);
}

TEST_F(AnimTest, GraphReadFromJsonPlays) {
    auto r = plat::ParseAnimGraph(kGun, "Gun.json");
    ASSERT_TRUE(r.ok()) << r.error;
    auto& flash = obj.CreateChild("Flash");
    anim.SetGraph(r.graph);
    anim.SetTrigger("Fire");
    Frames(1);
    ASSERT_TRUE(anim.IsInState("Firing"));
    // Each advance adds 2/30 s of 0.25 s, about 0.267 of the state. Three reach 0.8 and four 1.07,
    // so End and the exit both come in the fourth; the step that entered Firing added no time to
    // it.
    Frames(4);  // 0.25 s at double speed: four advances
    EXPECT_THAT(probe.Sequence(), ElementsAre("Say:bang", "End"));
    EXPECT_TRUE(anim.IsInState("Idle"));
    // Firing switched Flash off at 0.5, and Idle has no track for it, so it stays as it was left.
    EXPECT_FALSE(flash.activeSelf());
    anim.SetTrigger("Death");
    Frames(1);
    EXPECT_TRUE(anim.IsInState("Death"));
}

// error is a piece of the message, not the whole of it, so a case may leave out the file name and
// a tail that is not its concern.
struct BadCase {
    std::string text;
    const char* error;
};

// A valid graph with one part swapped out.
std::string With(const std::string& states, const std::string& transitions,
                 const std::string& params = R"([{"name": "Fire", "type": "trigger"}])") {
    // The arguments go in as raw JSON without checks, which lets a case pass broken or empty
    // parts. The default parameter is the trigger Fire that the transitions ask for.
    return R"({"parameters": )" + params + R"(, "states": )" + states + R"(, "transitions": )" +
           transitions + "}";
}

TEST(AnimJson, ErrorsNameTheFileAndKey) {
    const std::string two =
        R"([{"name": "Idle", "length": 1, "loop": true}, {"name": "Firing", "length": 0.25}])";
    auto state = [](const std::string& body) { return "[" + body + "]"; };
    // Idle -> Firing on one condition.
    auto when = [](const std::string& param, const std::string& is) {
        return R"([{"from": "Idle", "to": "Firing", "conditions": [{"param": ")" + param +
               R"(", "is": ")" + is + R"("}]}])";
    };
    // One state with one track.
    auto track = [](const std::string& property, const std::string& keys) {
        return R"([{"name": "Idle", "length": 1, "tracks": [{"property": ")" + property +
               R"(", "keys": )" + keys + "}]}]";
    };
    // The first two texts fail before a key can be named, so their errors give the file and the
    // fault alone. The last is written out in full because With() has no place for "entry".
    const std::vector<BadCase> cases = {
        {"{", "Gun.json: malformed JSON"},
        {"[]", "Gun.json: the top level must be an object"},
        {With(two, R"([{"from": "Idle", "to": "Fier", "exitTime": 1}])"),
         R"(Gun.json: key "transitions[0].to": unknown state "Fier")"},
        {With(two, R"([{"to": "Idle", "exitTime": 1}])"),
         R"(key "transitions[0].from": a transition needs a state to leave (or "*"))"},
        {With(two, when("Fyre", "trigger")),
         R"(key "transitions[0].conditions[0].param": unknown parameter "Fyre")"},
        {With(two, when("Fire", "set")),
         R"(key "transitions[0].conditions[0].is": expected "trigger", "true" or "false", found)"},
        {With(two, when("Fire", "true")),
         R"("Fire" is a trigger; a true/false condition needs a bool)"},
        {With(two, R"([{"from": "Idle", "to": "Firing"}])"),
         R"(key "transitions[0]": a transition needs a condition or an exit time)"},
        {With(two, R"([{"from": "Firing", "to": "Idle", "exitTime": "end"}])"),
         R"(key "transitions[0].exitTime": expected a float, found a string "end")"},
        {With(two, R"([{"from": "Firing", "to": "Idle", "exitTime": 2}])"),
         R"(key "transitions[0].exitTime": 2 is never reached)"},
        {With(two, "[]", R"([{"name": "Fire", "type": "trigger"}, {"name": "S", "type": "float"}])"),
         R"(key "parameters[1].type": expected "trigger" or "bool", found "float")"},
        {With(two, "[]", R"([{"name": "Fire", "type": "trigger", "default": true}])"),
         R"(key "parameters[0].default": a trigger always starts unset)"},
        {With(state(R"({"name": "Idle"})"), "[]"),
         R"(key "states[0].length": expected a length in seconds, found nothing)"},
        {With(state(R"({"name": "Idle", "length": "1s"})"), "[]"),
         R"(key "states[0].length": expected a float, found a string "1s")"},
        {With(state(R"({"length": 1})"), "[]"), R"(key "states[0].name": a state needs a name)"},
        {With(state(R"({"name": "Idle", "length": 1, "events": [{"method": "End"}]})"), "[]"),
         R"(key "states[0].events[0].at": expected a normalised time from 0 to 1, found nothing)"},
        {With(track("colour", "[]"), "[]"),
         R"(key "states[0].tracks[0].property": expected "position", "rotation", "scale" or)"},
        {With(track("scale", R"([{"t": 0, "v": [1, 1]}])"), "[]"),
         R"(key "states[0].tracks[0].keys[0].v": expected [x, y, z], found 2 numbers)"},
        {With(track("active", R"([{"t": 0, "v": [1]}])"), "[]"),
         R"(key "states[0].tracks[0].keys[0].on": an active key needs "on": true or false)"},
        {With(track("position", R"([{"v": [1, 1, 1]}])"), "[]"),
         R"(key "states[0].tracks[0].keys[0].t": expected a normalised time from 0 to 1, found)"},
        {With("[]", "[]"), R"(key "states": a graph needs at least one state)"},
        {R"({"entry": "Start", "states": [{"name": "Idle", "length": 1}]})",
         R"(key "entry": unknown state "Start")"},
    };
    for (const BadCase& c : cases) {
        auto r = plat::ParseAnimGraph(c.text, "Gun.json");
        ASSERT_FALSE(r.ok()) << c.text;
        EXPECT_THAT(r.error, StartsWith("Gun.json: ")) << c.text;
        EXPECT_THAT(r.error, HasSubstr(c.error)) << c.text;
    }
}

// The parser plays what it can read; the audit also names what it lets pass.
TEST(AnimJson, AuditNamesMisspeltAndMissingKeysOnce) {
    using J = nlohmann::json;
    // lines is the whole expected list, in order; an empty one means nothing to report. A misspelt
    // "transition" gives one line, with no second one for the missing "transitions", while leaving
    // the key out altogether is reported as missing.
    const struct {
        const char* what;
        std::function<void(J&)> edit;
        std::vector<std::string> lines;
    } cases[] = {
        {"good as it stands", [](J&) {}, {}},
        {"optional keys left out",
         [](J& g) {
             g.erase("entry");
             g["states"][1].erase("speed");
             g["states"][1].erase("events");
             g["states"][0].erase("loop");
             g["transitions"][0].erase("conditions");
             // Without its conditions the transition would have nothing to wait for and be
             // refused, so it gets an exit time in their place.
             g["transitions"][0]["exitTime"] = 1;
         },
         {}},
        {"transition for transitions",
         [](J& g) { g["transition"] = g["transitions"]; g.erase("transitions"); },
         {R"(Gun.json: key "transition": no such key (did you mean "transitions"?))"}},
        {"a misspelt loop", [](J& g) { g["states"][0]["Loop"] = true; g["states"][0].erase("loop"); },
         {R"(Gun.json: key "states[0].Loop": no such key (did you mean "loop"?))"}},
        {"transitions left out", [](J& g) { g.erase("transitions"); },
         {R"(Gun.json: key "transitions": missing (expected an array of objects))"}},
        {"a track's path left out", [](J& g) { g["states"][1]["tracks"][0].erase("path"); },
         {R"(Gun.json: key "states[1].tracks[0].path": missing (expected a string))"}},
        {"unknown key in a condition", [](J& g) { g["transitions"][0]["conditions"][0]["value"] = 1; },
         {R"(Gun.json: key "transitions[0].conditions[0].value": no such key (did you mean "param"?))"}},
        {"a missing length is named once, in the parser's words", [](J& g) { g["states"][2].erase("length"); },
         {R"(Gun.json: key "states[2].length": expected a length in seconds, found nothing)"}},
        {"what the parser refuses and what it lets pass, together",
         [](J& g) {
             // One misspelt key among two values the parser refuses. The misspelt key's line comes
             // first though its state is the later one: here key names are reported ahead of the
             // parser's own findings.
             g["states"][0]["speed"] = -1;
             g["states"][1]["lenght"] = 1;
             g["transitions"][1]["to"] = "Idel";
         },
         {R"(Gun.json: key "states[1].lenght": no such key (did you mean "length"?))",
          R"(Gun.json: key "states[0].speed": expected a speed of 0 or more, found -1)",
          R"(Gun.json: key "transitions[1].to": unknown state "Idel")"}},
        {"a wrong type is one line", [](J& g) { g["states"][0]["loop"] = "yes"; },
         {R"(Gun.json: key "states[0].loop": expected true or false, found a string "yes")"}},
    };
    for (const auto& c : cases) {
        // Parsed anew for each case, since the edit changes it. nlohmann::json sorts object keys
        // by name, so the text handed to the audit does not keep kGun's key order.
        J g = J::parse(kGun);
        c.edit(g);
        EXPECT_EQ(plat::AuditAnimGraph(g.dump(), "Gun.json"), c.lines) << c.what;
    }
    EXPECT_EQ(plat::AuditAnimGraph("{", "Gun.json").size(), 1u);
}

// Serves texts from a map in memory. An unknown name gives nullopt, which keeps a missing file
// apart from an empty one.
class MemoryAssets : public plat::TextAssets {
public:
    // std::less<> lets find() take the string_view as it is, without building a string first.
    std::map<std::string, std::string, std::less<>> files;
    std::optional<std::string> LoadText(std::string_view name) const override {
        auto it = files.find(name);
        if (it == files.end()) return std::nullopt;
        return it->second;
    }
};

TEST(AnimJson, LoadsFromTextAssets) {
    MemoryAssets assets;
    assets.files["anim/Gun"] = kGun;
    // Well-formed JSON with a wrong entry, so the error comes from checking the graph, and it must
    // open with the asset's name.
    assets.files["anim/Broken"] = R"({"states": [{"name": "Idle", "length": 1}], "entry": "Nope"})";
    auto ok = plat::LoadAnimGraph(assets, "anim/Gun");
    ASSERT_TRUE(ok.ok()) << ok.error;
    EXPECT_EQ(ok.graph->name(), "anim/Gun");

    auto broken = plat::LoadAnimGraph(assets, "anim/Broken");
    EXPECT_THAT(broken.error, StartsWith(R"(anim/Broken: key "entry")"));
    // A missing asset comes back as a failed result that names it, not as an exception.
    auto missing = plat::LoadAnimGraph(assets, "anim/Rifle");
    EXPECT_FALSE(missing.ok());
    EXPECT_THAT(missing.error, HasSubstr("anim/Rifle"));
}

}  // namespace
