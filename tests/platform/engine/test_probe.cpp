// The probe's tools as scripts use them: what the dump shows of an object, the keyboard
// verbs of the input script, and a dump that survives bytes that are not UTF-8.
#include "platform/anim/anim_graph.h"
#include "platform/anim/animator.h"
#include "platform/core/audio.h"
#include "platform/core/log.h"
#include "platform/core/ui.h"
#include "platform/data/json_text.h"
#include "platform/engine/engine.h"
#include "platform/engine/probe.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

// Says a little of everything a description can hold.
class Gauge : public plat::Component {
public:
    // Gives one entry of each value type. The dump test expects them under "state", keyed by the
    // class name, and 0.5 is exact in binary so it compares equal there.
    void Describe(Description& out) const override {
        out.emplace_back("armed", true);
        out.emplace_back("rounds", 7);
        out.emplace_back("heat", 0.5f);
        out.emplace_back("mode", std::string("burst"));
    }
};

class ProbeTest : public ::testing::Test {
protected:
    // Tests add their scenes here before calling Make. As a fixture member it outlives the engine,
    // which is a local of the test body.
    plat::SceneRegistry registry;
    std::unique_ptr<plat::Engine> Make() {
        plat::EngineOptions opt;
        opt.assetsDir = RV_ASSET_DIR;
        return std::make_unique<plat::Engine>(registry, opt);
    }
};

// The result points into dump, so dump must outlive it; null means no object has exactly that
// path. The const subscript does not insert, so "objects" has to be present.
const json* FindObject(const json& dump, const std::string& path) {
    for (const auto& o : dump["objects"])
        if (o["path"] == path) return &o;
    return nullptr;
}

// The ASSERT guards the indexing below, but it returns from this helper only: the calling test
// goes on after a failure.
void ExpectVec(const json& v, float x, float y, float z, const char* what) {
    ASSERT_TRUE(v.is_array() && v.size() == 3) << what << ": " << v;
    EXPECT_NEAR(v[0].get<float>(), x, 1e-3f) << what;
    EXPECT_NEAR(v[1].get<float>(), y, 1e-3f) << what;
    EXPECT_NEAR(v[2].get<float>(), z, 1e-3f) << what;
}

// Builds one object tree for transforms, sound and animation and another for the controls, runs
// some frames, then checks the dump both for keys that must appear and for keys that must not.
TEST_F(ProbeTest, DumpShowsTurnSizeControlsAnimatorSoundAndDescribedState) {
    auto graph = plat::AnimGraphBuilder("Turret")
                     .Bool("Aiming", true)
                     .Bool("Hurt")
                     .Trigger("Fire")
                     .State("Idle", 1.0f)
                     .Loop()
                     .State("Shot", 0.5f)
                     .Transition("Idle", "Shot")
                     .WhenTrigger("Fire")
                     .WhenTrue("Hurt")
                     .Build();
    ASSERT_TRUE(graph) << graph.error;
    // The lambda runs at LoadSceneNow and reads graph by reference, so graph has to stay alive
    // until the scene is loaded.
    registry.Add("A", [&](plat::Scene& s) {
        auto& crate = s.CreateObject("Crate");
        crate.transform().SetLocalEulerAngles({0, 90, 0});
        crate.transform().SetLocalScale({2, 1, 1});
        crate.AddComponent<Gauge>();
        auto& hum = crate.AddComponent<plat::AudioSource>();
        hum.clip = {"engine_hum", 2.0f};
        hum.volume = 0.5f;
        hum.loop = true;
        auto& lid = crate.CreateChild("Lid");
        // Only y is scaled here. Under the crate's {2, 1, 1} the world scale becomes {2, 3, 1},
        // which tells a world value in the dump from a local one.
        lid.transform().SetLocalScale({1, 3, 1});
        lid.AddComponent<plat::Animator>().SetGraph(graph.graph);

        auto& canvas = s.CreateObject("Canvas");
        auto& sw = canvas.CreateChild("Music");
        sw.AddComponent<plat::UIImage>().rect = {0.1f, 0.2f, 0.3f, 0.4f};
        sw.AddComponent<plat::UIToggle>().SetIsOn(true, false);
        auto& vol = canvas.CreateChild("Volume").AddComponent<plat::UISlider>();
        vol.SetValue(0.25f);
        auto& name = canvas.CreateChild("Name").AddComponent<plat::UIInputField>();
        name.text = "Ace";
        auto& code = canvas.CreateChild("Code").AddComponent<plat::UIInputField>();
        code.text = "s3cr\xc3\xa9t";  // 6 characters, 7 bytes
        code.password = true;
    });
    auto engine = Make();
    engine->LoadSceneNow("A");
    auto* lid = engine->scene()->Find("/Crate/Lid")->GetComponent<plat::Animator>();
    // The graph declares Aiming true by default, so a false in the dump shows that the current
    // value is reported and not the default.
    lid->SetBool("Aiming", false);
    lid->SetTrigger("Fire");  // stays set: the transition also needs Hurt
    engine->scene()->Find("Crate")->GetComponent<plat::AudioSource>()->Play();
    engine->Run(15);
    const json dump = plat::DumpState(*engine);

    const json* crate = FindObject(dump, "/Crate");
    ASSERT_TRUE(crate);
    ExpectVec((*crate)["rotation"], 0, 90, 0, "crate rotation");
    ExpectVec((*crate)["scale"], 2, 1, 1, "crate scale");
    EXPECT_EQ((*crate)["audio"], (json{{"clip", "engine_hum"}, {"volume", 0.5}, {"playing", true}, {"loop", true}}));
    EXPECT_EQ((*crate)["state"],
              (json{{"Gauge", {{"armed", true}, {"rounds", 7}, {"heat", 0.5}, {"mode", "burst"}}}}));
    // A key whose component is missing must be left out altogether; a null value would fail this
    // check.
    for (const char* absent : {"rect", "animator", "isOn", "value", "inputText", "focused"})
        EXPECT_FALSE(crate->contains(absent)) << absent;

    const json* lidJ = FindObject(dump, "/Crate/Lid");
    ASSERT_TRUE(lidJ);
    ExpectVec((*lidJ)["rotation"], 0, 90, 0, "the parent's turn is the child's");
    ExpectVec((*lidJ)["scale"], 2, 3, 1, "scales multiply down the chain");
    EXPECT_FALSE(lidJ->contains("audio"));
    EXPECT_FALSE(lidJ->contains("state")) << "nothing described, no key";
    const json& anim = (*lidJ)["animator"];
    EXPECT_EQ(anim["state"], "Idle");
    // The bounds show that Idle's time has started moving without pinning it to an exact frame
    // length.
    EXPECT_GT(anim["time"].get<float>(), 0.0f);
    EXPECT_LT(anim["time"].get<float>(), 1.0f);
    EXPECT_EQ(anim["bools"], (json{{"Aiming", false}, {"Hurt", false}}));
    // Hurt stayed false, so the transition did not fire and Fire was not used up. A pending
    // trigger is listed by name.
    EXPECT_EQ(anim["triggers"], json::array({"Fire"}));

    const json* music = FindObject(dump, "/Canvas/Music");
    ASSERT_TRUE(music);
    const float rect[] = {0.1f, 0.2f, 0.3f, 0.4f};
    ASSERT_EQ((*music)["rect"].size(), 4u);
    // JSON numbers are held as doubles, and 0.1f widened to double is not 0.1. Reading back as
    // float restores the same value, so exact comparison works here.
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ((*music)["rect"][i].get<float>(), rect[i]) << i;
    EXPECT_EQ((*music)["isOn"], true);
    EXPECT_EQ((*FindObject(dump, "/Canvas/Volume"))["value"], 0.25);
    const json* nameJ = FindObject(dump, "/Canvas/Name");
    EXPECT_EQ((*nameJ)["inputText"], "Ace");
    EXPECT_EQ((*nameJ)["focused"], false);
    const json* codeJ = FindObject(dump, "/Canvas/Code");
    EXPECT_FALSE(codeJ->contains("inputText")) << "a password is never written out";
    EXPECT_EQ((*codeJ)["inputLength"], 6);
    // Searches the whole dump, so the password cannot turn up under some other key either. The
    // fragment is the plain ASCII start of the text.
    EXPECT_EQ(dump.dump().find("s3cr"), std::string::npos);
}

// Puts each script line after a comment line and parses the two together. A good line must give
// one action, a bad one a single error and no action.
TEST(InputScript, KeyboardVerbsAndTheirMistakes) {
    struct Case {
        std::string line;
        std::string verb, target;  // when it parses
        std::string error;         // otherwise: a fragment of the message
    };
    // For type, runs of spaces between words shrink to one and a # starts a comment, so "type  Ace
    // Pilot  # call sign" yields "Ace Pilot". Key names are matched with their case, which is why
    // "Enter" is refused while "enter" parses.
    const Case cases[] = {
        {"5 type Ace", "type", "Ace", ""},
        {"5 type  Ace   Pilot  # call sign", "type", "Ace Pilot", ""},
        {"5 type caf\xc3\xa9", "type", "caf\xc3\xa9", ""},
        {"6 key backspace", "key", "backspace", ""},
        {"7 key enter", "key", "enter", ""},
        {"8 type", "", "", "type needs the text"},
        {"8 type # only a comment", "", "", "type needs the text"},
        {"9 key", "", "", "key needs one key name"},
        {"9 key enter enter", "", "", "key needs one key name"},
        {"9 key tab", "", "", "unknown key \"tab\""},
        {"9 key Enter", "", "", "unknown key \"Enter\""},
    };
    for (const auto& c : cases) {
        // The leading comment makes the tested line the second one. The expected line number 2
        // thus shows that comment lines are counted too.
        auto parsed = plat::ParseInputScript("# keyboard\n" + c.line + "\n");
        if (c.error.empty()) {
            // The streamed message is evaluated only when the check fails, that is when errors has
            // an entry, so front() is not called on an empty list.
            EXPECT_TRUE(parsed.errors.empty()) << c.line << ": " << parsed.errors.front();
            ASSERT_EQ(parsed.actions.size(), 1u) << c.line;
            EXPECT_EQ(parsed.actions[0].verb, c.verb) << c.line;
            EXPECT_EQ(parsed.actions[0].target, c.target) << c.line;
            EXPECT_EQ(parsed.actions[0].line, 2) << c.line;
        } else {
            EXPECT_TRUE(parsed.actions.empty()) << c.line;
            ASSERT_EQ(parsed.errors.size(), 1u) << c.line;
            // rfind with start position 0 can match only at the beginning, so this tests for a
            // prefix.
            EXPECT_EQ(parsed.errors[0].rfind("line 2: ", 0), 0u) << parsed.errors[0];
            EXPECT_NE(parsed.errors[0].find(c.error), std::string::npos) << parsed.errors[0];
        }
    }
}

// Checks where a target ends. Without quotes it runs to the end of the line or to a comment, with
// outer blanks trimmed; with quotes it is exactly what stands between them.
TEST(InputScript, OnObjectTargetsMayHoldSpacesOrQuotes) {
    struct Case {
        std::string line;
        std::string target;  // when it parses
        std::string error;   // otherwise: a fragment of the message
    };
    // Unlike the text of type, a target keeps its inner spaces: "Big  Gun" stays two spaces wide,
    // since a name has to match as it is. Quotes also keep the outer spaces, as in " P 90 ". An
    // empty pair of quotes counts as no target, the same as a bare verb.
    const Case cases[] = {
        {"5 tap-on /Canvas/Play", "/Canvas/Play", ""},
        {"5 tap-on /Canvas/Icons/P 90", "/Canvas/Icons/P 90", ""},
        {"5 press-on /Canvas/Icons/P 90   # the icon", "/Canvas/Icons/P 90", ""},
        {"5 tap-on   Big  Gun  ", "Big  Gun", ""},
        {"5\ttap-on\tP 90", "P 90", ""},
        {"5 tap-on \"P 90\"", "P 90", ""},
        {"5 press-on \" P 90 \"", " P 90 ", ""},
        {"5 tap-on \"/Canvas/Icons/P 90\"  ", "/Canvas/Icons/P 90", ""},
        {"5 tap-on", "", "tap-on needs one object name or /path"},
        {"5 press-on    # nothing", "", "press-on needs one object name or /path"},
        {"5 tap-on \"\"", "", "tap-on needs one object name or /path"},
        {"5 tap-on \"P 90", "", "no closing quote"},
        {"5 tap-on \"P 90\" Play", "", "nothing may follow the closing quote"},
    };
    for (const auto& c : cases) {
        auto parsed = plat::ParseInputScript("# on objects\n" + c.line + "\n");
        if (c.error.empty()) {
            EXPECT_TRUE(parsed.errors.empty()) << c.line << ": " << parsed.errors.front();
            ASSERT_EQ(parsed.actions.size(), 1u) << c.line;
            EXPECT_EQ(parsed.actions[0].target, c.target) << c.line;
            EXPECT_EQ(parsed.actions[0].line, 2) << c.line;
        } else {
            EXPECT_TRUE(parsed.actions.empty()) << c.line;
            ASSERT_EQ(parsed.errors.size(), 1u) << c.line;
            EXPECT_EQ(parsed.errors[0].rfind("line 2: ", 0), 0u) << parsed.errors[0];
            EXPECT_NE(parsed.errors[0].find(c.error), std::string::npos) << parsed.errors[0];
        }
    }
}

// Taps the same toggle twice, first by path and then by quoted name. Each tap flips it, so on and
// then off shows that both forms found the object.
TEST_F(ProbeTest, TapOnReachesANameWithASpaceByPathAndByQuotedName) {
    registry.Add("A", [](plat::Scene& s) {
        auto& icon = s.CreateObject("Canvas").CreateChild("Icons").CreateChild("P 90");
        icon.AddComponent<plat::UIImage>().rect = {0.4f, 0.4f, 0.2f, 0.2f};
        icon.AddComponent<plat::UIToggle>();
    });
    auto parsed = plat::ParseInputScript("2 tap-on /Canvas/Icons/P 90\n6 tap-on \"P 90\"\n");
    ASSERT_TRUE(parsed.errors.empty()) << parsed.errors.front();
    auto engine = Make();
    engine->SetInputSource(std::make_unique<plat::ScriptedInput>(parsed.actions));
    engine->LoadSceneNow("A");
    auto* toggle = engine->scene()->Find("P 90")->GetComponent<plat::UIToggle>();
    // Four frames take in the tap of frame 2 and stop short of the one at frame 6, so the state
    // can be read between the two.
    engine->Run(4);
    EXPECT_TRUE(toggle->isOn()) << "the /path tap reached it";
    engine->Run(4);
    EXPECT_FALSE(toggle->isOn()) << "the quoted-name tap reached it";
}

// Runs a script through focus, typing, erasing and submitting, and stops halfway to see that text
// is entered once and not repeated while the field keeps focus.
TEST_F(ProbeTest, ScriptedTypingReachesTheFocusedFieldOnItsFrameOnly) {
    std::vector<std::string> submitted;
    registry.Add("A", [&](plat::Scene& s) {
        auto& f = s.CreateObject("Canvas").CreateChild("Name").AddComponent<plat::UIInputField>();
        f.rect = {0.3f, 0.4f, 0.4f, 0.2f};
        // The callback writes to submitted by reference. That vector is declared before the
        // engine, so it is destroyed after it.
        f.onSubmit = [&](const std::string& t) { submitted.push_back(t); };
    });
    // The field gets focus from the tap before any text arrives. Frame 7 holds two erases and a
    // text at once: "Ace Pilot" loses "ot" and gains "X", giving "Ace PilX".
    auto parsed = plat::ParseInputScript(
        "2 tap-on Name\n"
        "5 type Ace  Pilot\n"
        "7 key backspace\n"
        "7 key backspace\n"
        "7 type X\n"
        "9 key enter\n");
    ASSERT_TRUE(parsed.errors.empty()) << parsed.errors.front();
    auto engine = Make();
    engine->SetInputSource(std::make_unique<plat::ScriptedInput>(parsed.actions));
    engine->LoadSceneNow("A");
    auto* field = engine->scene()->Find("Name")->GetComponent<plat::UIInputField>();
    // Six frames reach the typing at frame 5 but not the edits at frame 7; the next four cover
    // those and the enter at frame 9.
    engine->Run(6);
    EXPECT_TRUE(field->focused);
    EXPECT_EQ(field->text, "Ace Pilot") << "typed once, not again on later frames";
    engine->Run(4);
    EXPECT_EQ(field->text, "Ace PilX") << "two erased, then the frame's text";
    EXPECT_EQ(submitted, std::vector<std::string>{"Ace PilX"});
}

// Puts broken bytes into names, texts, preferences, log messages and event fields, then checks
// that the dump is valid UTF-8 while the stored data stays as it was.
TEST_F(ProbeTest, BytesThatAreNotUtf8DoNotStopTheDump) {
    registry.Add("A", [](plat::Scene& s) {
        // Two kinds of broken sequence: \xc3 opens a two-byte character that does not follow, and
        // \x80 is a continuation byte with nothing before it.
        s.CreateObject("Crate\xc3").AddComponent<plat::UIText>().text = "\x80score";
    });
    auto engine = Make();
    engine->LoadSceneNow("A");
    // Neither \xff nor \xfe can occur in UTF-8. Each is replaced on its own, so two replacement
    // characters are expected in the dump.
    engine->prefs().SetString("Nick", "Ace\xff\xfe");
    engine->prefs().SetInt("Key\xff", 3);       // the store takes any bytes in a key
    engine->prefs().SetInt("Key\xef\xbf\xbd", 4);  // and this is what that key reads as
    plat::log::Warn("prefs", "cannot create data directory /tmp/\xfe");
    // The bad byte sits in the field name as well as in the value, so both have to be repaired.
    engine->events().Add("ad", {{"gameId\xff", "x\xffy"}});
    engine->Step();
    ASSERT_EQ(engine->prefs().GetString("Nick"), "Ace\xff\xfe") << "only the dump repairs, never the data";

    // Whoever serialises the dump, with nlohmann's default handler or ours.
    const json dump = plat::DumpState(*engine);
    std::string text;
    // nlohmann's default handler throws on invalid UTF-8, so getting through shows that the repair
    // is done when the dump is built and does not depend on who serialises it.
    ASSERT_NO_THROW(text = dump.dump(2));
    EXPECT_EQ(plat::JsonText(dump, 2), text);
    const json back = json::parse(text);
    EXPECT_EQ(back["prefs"]["Nick"], "Ace\xef\xbf\xbd\xef\xbf\xbd");
    EXPECT_EQ(back["prefs"]["Key\xef\xbf\xbd"], 4) << "a key written as is keeps its name";
    // Repairing "Key\xff" would give the name that the other key already has, and one value would
    // be lost. The repaired key takes a further replacement character, so 3 and 4 both survive.
    EXPECT_EQ(back["prefs"]["Key\xef\xbf\xbd\xef\xbf\xbd"], 3);
    EXPECT_EQ(back["objects"][0]["name"], "Crate\xef\xbf\xbd");
    EXPECT_EQ(back["objects"][0]["text"], "\xef\xbf\xbdscore");
    bool logged = false, ad = false;
    // Other events may be in the list, so it is searched. The kind is tested first because a const
    // subscript must not be used on a missing key, and an event of another kind may lack the
    // field.
    for (const auto& e : back["events"]) {
        logged = logged || (e["kind"] == "log" && e["message"] == "cannot create data directory /tmp/\xef\xbf\xbd");
        ad = ad || (e["kind"] == "ad" && e["gameId\xef\xbf\xbd"] == "x\xef\xbf\xbdy");
    }
    EXPECT_TRUE(logged) << text;
    EXPECT_TRUE(ad) << text;
}

}  // namespace
