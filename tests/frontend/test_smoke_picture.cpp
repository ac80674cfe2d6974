// The window's smoke tests end here: ctest runs each scene in a real window under a
// virtual X server, takes a screenshot, then runs this check on it (RV_SMOKE_SHOT names
// "Scene=file.png"). The scene is built headlessly beside it to learn where its helmet
// and heads-up text are, so the check follows the scene's layout. The measures
// themselves are tested first, on pictures made here.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "content/scenes.h"
#include "frontend/letterbox.h"
#include "frontend/media.h"
#include "frontend/png_io.h"
#include "frontend/video_frames.h"
#include "platform/core/ui.h"
#include "platform/core/video.h"
#include "platform/engine/engine.h"
#include "platform/engine/probe.h"
#include "run/helmet_actions.h"
#include "screens/game_over_text.h"
#include "screenshot_check.h"

namespace {

fe::Image Flat(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255) {
    fe::Image img;
    img.width = w;
    img.height = h;
    for (int i = 0; i < w * h; ++i) img.rgba.insert(img.rgba.end(), {r, g, b, a});
    return img;
}

void Fill(fe::Image& img, int x0, int y0, int x1, int y1, std::uint8_t r, std::uint8_t g, std::uint8_t b,
          std::uint8_t a = 255) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            std::uint8_t* p = &img.rgba[(static_cast<std::size_t>(y) * img.width + x) * 4];
            p[0] = r, p[1] = g, p[2] = b, p[3] = a;
        }
}

TEST(ScreenshotMeasures, ABlankPictureHasNoSpreadAndAFrameIsFoundWhereItIs) {
    const fe::Image blank = Flat(64, 36, 20, 20, 30);
    EXPECT_EQ(shot::DistinctColours(blank), 1);
    EXPECT_NEAR(shot::LumaSpread(blank), 0, 1e-3);

    // A frame picture: a solid cyan border around a clear middle.
    fe::Image frame = Flat(32, 18, 0, 0, 0, 0);
    Fill(frame, 0, 0, 32, 3, 40, 200, 230);
    Fill(frame, 0, 15, 32, 18, 40, 200, 230);
    fe::Image shotGood = Flat(320, 180, 0, 0, 0);
    for (int y = 30; y < 150; ++y)  // something varied behind the clear middle
        for (int x = 0; x < 320; ++x)
            Fill(shotGood, x, y, x + 1, y + 1, static_cast<std::uint8_t>(x), 90, static_cast<std::uint8_t>(y));
    Fill(shotGood, 0, 0, 320, 30, 40, 200, 230);
    Fill(shotGood, 0, 150, 320, 180, 40, 200, 230);
    const fe::PixelRect vp{0, 0, 320, 180};
    const shot::OverlayMatch good = shot::MatchOverlay(shotGood, vp, frame, {0, 0, 1, 1});
    EXPECT_GT(good.opaqueSamples, 100);
    EXPECT_GT(good.fraction(), 0.95);
    EXPECT_GT(good.clearDistinct, 20);
    const shot::OverlayMatch none = shot::MatchOverlay(Flat(320, 180, 200, 30, 30), vp, frame, {0, 0, 1, 1});
    EXPECT_LT(none.fraction(), 0.05);
    EXPECT_EQ(none.clearDistinct, 1);

    // White text in the top-left tenth, counted only there.
    Fill(shotGood, 10, 5, 20, 12, 250, 250, 250);
    EXPECT_EQ(shot::BrightPixels(shotGood, vp, {0, 0.9f, 0.1f, 0.1f}), 70);
    EXPECT_EQ(shot::BrightPixels(shotGood, vp, {0.5f, 0, 0.5f, 0.5f}), 0);

    // A panel opened over the left half: that half changed, the right half did not.
    fe::Image opened = shotGood;
    Fill(opened, 0, 0, 160, 180, 12, 22, 36);
    EXPECT_GT(shot::ChangedFraction(opened, shotGood, vp, {0, 0, 0.5f, 1}, 16), 0.9);
    EXPECT_EQ(shot::ChangedFraction(opened, shotGood, vp, {0.5f, 0, 0.5f, 1}, 16), 0);
    EXPECT_EQ(shot::ChangedFraction(opened, Flat(32, 18, 0, 0, 0), vp, {0, 0, 1, 1}, 16), 0) << "sizes differ";
}

TEST(ScreenshotMeasures, ASlicedPictureIsFoundWithItsCornersKeptAndColouredTextIsCounted) {
    // A 16-pixel picture with a solid cyan rim a quarter of it wide around a clear middle,
    // drawn sliced: the rim kept 12 pixels wide on screen around a 240 x 120 rectangle.
    fe::Image pic = Flat(16, 16, 0, 0, 0, 0);
    Fill(pic, 0, 0, 16, 4, 40, 200, 230);
    Fill(pic, 0, 12, 16, 16, 40, 200, 230);
    Fill(pic, 0, 0, 4, 16, 40, 200, 230);
    Fill(pic, 12, 0, 16, 16, 40, 200, 230);
    fe::Image drawn = Flat(320, 180, 0, 0, 0);
    for (int y = 0; y < 180; ++y)
        for (int x = 0; x < 320; ++x)
            Fill(drawn, x, y, x + 1, y + 1, static_cast<std::uint8_t>(x), 90, static_cast<std::uint8_t>(y));
    Fill(drawn, 40, 30, 280, 150, 40, 200, 230);
    Fill(drawn, 52, 42, 268, 138, 10, 20, 30);  // the window's contents over its middle
    const fe::PixelRect vp{0, 0, 320, 180};
    const plat::UIRect rect{40.0f / 320, 30.0f / 180, 240.0f / 320, 120.0f / 180};
    const shot::Sliced sliced{rect, {12, 12, 12, 12}, {0.25f, 0.25f, 0.25f, 0.25f}};
    const shot::OverlayMatch edges = shot::MatchSliced(drawn, vp, pic, sliced, rect, true);
    EXPECT_GT(edges.opaqueSamples, 100);
    EXPECT_GT(edges.fraction(), 0.95);
    EXPECT_EQ(edges.clearDistinct, 0) << "the middle is not sampled";
    // Stretched whole, the rim would be 60 pixels wide: most of it is not on screen.
    EXPECT_LT(shot::MatchOverlay(drawn, vp, pic, rect).fraction(), 0.6);
    // Sampled in its middle too, the contents there are seen through the clear part.
    EXPECT_EQ(shot::MatchSliced(drawn, vp, pic, sliced, rect, false).clearDistinct, 1);
    // Only the sampled part counts: the left half matches even when the right is gone.
    fe::Image half = drawn;
    Fill(half, 160, 0, 320, 180, 200, 30, 30);
    const plat::UIRect left{rect.x, rect.y, rect.w / 2, rect.h}, right{rect.x + rect.w / 2, rect.y, rect.w / 2, rect.h};
    EXPECT_GT(shot::MatchSliced(half, vp, pic, sliced, left, true).fraction(), 0.95);
    EXPECT_LT(shot::MatchSliced(half, vp, pic, sliced, right, true).fraction(), 0.05);

    // Gold text is not near-white, but it is counted in its own colour.
    Fill(drawn, 10, 5, 20, 12, 255, 220, 120);
    const plat::UIRect corner{0, 0.9f, 0.1f, 0.1f};
    EXPECT_EQ(shot::BrightPixels(drawn, vp, corner), 0);
    EXPECT_EQ(shot::PixelsOfColour(drawn, vp, corner, {255, 220, 120, 255}, 10), 70);
    EXPECT_EQ(shot::PixelsOfColour(drawn, vp, corner, {160, 200, 228, 255}, 10), 0);
}

struct Shot {
    std::string scene, file;
};
void PrintTo(const Shot& s, std::ostream* os) { *os << s.scene << " in " << s.file; }

std::vector<Shot> ShotsFromEnvironment() {
    std::vector<Shot> out;
    const char* env = std::getenv("RV_SMOKE_SHOT");
    std::string s = env ? env : "";
    for (std::size_t at = 0; at < s.size();) {
        std::size_t end = s.find(';', at);
        if (end == std::string::npos) end = s.size();
        const std::string item = s.substr(at, end - at);
        if (auto eq = item.find('='); eq != std::string::npos) out.push_back({item.substr(0, eq), item.substr(eq + 1)});
        at = end + 1;
    }
    return out;
}

// Where an image that keeps its picture's aspect is drawn inside `r` (centred, as the
// renderer does it in the screen's pixels).
plat::UIRect Fitted(plat::UIRect r, const fe::PixelRect& vp, const fe::Image& picture) {
    const float aspect = static_cast<float>(picture.width) / static_cast<float>(picture.height);
    const float w = r.w * static_cast<float>(vp.w), h = r.h * static_cast<float>(vp.h);
    if (w / h > aspect) {
        const float fw = h * aspect / static_cast<float>(vp.w);
        r.x += (r.w - fw) * 0.5f;
        r.w = fw;
    } else {
        const float fh = w / aspect / static_cast<float>(vp.h);
        r.y += (r.h - fh) * 0.5f;
        r.h = fh;
    }
    return r;
}

// Shots taken after the input script opened one of a scene's windows: they are checked
// against the shot of the same scene with its windows closed (RV_SMOKE_CLOSED).
// Each names the part that changed, how much of it must differ, a picture drawn in it
// and a near-white text written there.
struct OpenedWindow {
    const char* shot;
    const char* scene;
    const char* window;
    double changed;
    const char* mark;     // a child of the window
    const char* picture;  // what the mark shows
    bool fitted;          // the mark keeps its picture's aspect
    const char* title;
};
constexpr std::array<OpenedWindow, 3> kOpenedWindows{{
    {"HomeScreenSettings", "HomeScreen", "/Canvas/SettingsWindow", 0.5, "/Close_Window", "ui_close", false, "/Title"},
    // Another gun in the showcase, locked, with its price and the unlock button.
    // The gun picture is a small part of the showcase's frame.
    {"GunsEnvironmentForSale", "GunsEnvironment", "/Canvas/Showcase", 0.08, "/LockCover", "lock", true, "/GunName"},
    // Its gold title is not near-white: the OK button's caption stands for the text.
    {"GunsEnvironmentUnlock", "GunsEnvironment", "/Canvas/UnlockWindow", 0.5, "/Picture", "gun_item_3", true,
     "/UnlockOk/Caption"},
}};

const OpenedWindow* Opened(const std::string& shot) {
    for (const OpenedWindow& w : kOpenedWindows)
        if (shot == w.shot) return &w;
    return nullptr;
}

class ScreenshotCheck : public testing::TestWithParam<Shot> {};
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ScreenshotCheck);

// Shots of the run played on past its end, each with the window it shows: the continue
// offer while its bar drains, then the results once their figures have counted up.
struct RunEnd {
    const char* shot;
    const char* window;
};
constexpr std::array<RunEnd, 2> kRunEnds{
    {{"GamePlayContinue", "/Canvas/GameResume"}, {"GamePlayResults", "/Canvas/GameEndScreen"}}};

const RunEnd* RunEndShot(const std::string& shot) {
    for (const RunEnd& r : kRunEnds)
        if (shot == r.shot) return &r;
    return nullptr;
}

// How the window played the run: its seed, clock, stored settings (comma-separated
// KEY=VALUE) and input script, so the check can play the same run to the same frame.
struct Replay {
    std::uint64_t seed = 1;
    std::string clock, prefs, inputFile;
    static Replay FromEnvironment() {
        const auto env = [](const char* name) {
            const char* v = std::getenv(name);
            return std::string(v ? v : "");
        };
        Replay r;
        if (const std::string seed = env("RV_SMOKE_SEED"); !seed.empty()) r.seed = std::stoull(seed);
        r.clock = env("RV_SMOKE_CLOCK");
        r.prefs = env("RV_SMOKE_PREFS");
        r.inputFile = env("RV_SMOKE_INPUT");
        return r;
    }
};

// The scene as the window started it, built headlessly to read its layout (or, given a
// replay, the same run as the window's, so its state can be followed to the shot).
struct Layout {
    plat::SceneRegistry registry;
    std::unique_ptr<plat::Engine> engine;
    explicit Layout(const std::string& scene, const Replay* replay = nullptr) {
        game::RegisterScenes(registry);
        plat::EngineOptions options;
        if (replay) {
            options.seed = replay->seed;
            if (!replay->clock.empty()) {
                options.clockStart = plat::DateTime::Parse(replay->clock);
                if (!options.clockStart) ADD_FAILURE() << "RV_SMOKE_CLOCK " << replay->clock << " is not a date and time";
            }
        }
        engine = std::make_unique<plat::Engine>(registry, options);
        if (replay) {
            std::stringstream prefs(replay->prefs);
            for (std::string p; std::getline(prefs, p, ',');) {
                std::string error;
                if (!p.empty() && !plat::ApplyPrefAssignment(engine->prefs(), p, error)) ADD_FAILURE() << error;
            }
            std::ifstream in(replay->inputFile);
            if (!in) ADD_FAILURE() << "no input script at " << replay->inputFile;
            std::stringstream text;
            text << in.rdbuf();
            plat::ScriptParse parsed = plat::ParseInputScript(text.str());
            for (const std::string& e : parsed.errors) ADD_FAILURE() << replay->inputFile << ": " << e;
            engine->SetInputSource(std::make_unique<plat::ScriptedInput>(std::move(parsed.actions)));
        }
        engine->LoadSceneNow(scene);
        engine->Step();  // starts the scene: it picks its resolution
    }
    plat::GameObject* Object(const std::string& path) {
        return engine->scene() ? engine->scene()->Find(path) : nullptr;
    }
    const plat::UIElement* Element(const char* path) {
        plat::GameObject* o = engine->scene() ? engine->scene()->Find(path) : nullptr;
        return o ? o->GetComponent<plat::UIElement>() : nullptr;
    }
    // Up to the frame the window was shot at (RV_SMOKE_FRAMES), for scenes that move on
    // their own from the start: a clip, a load.
    void RunToTheShot() {
        const char* env = std::getenv("RV_SMOKE_FRAMES");
        const int frames = env ? std::atoi(env) : 1;
        for (int i = 1; i < frames; ++i) engine->Step();
    }
    // The layers the video at `path` shows now, as fractions of the screen.
    std::vector<fe::ClipLayer> Clip(const char* path) {
        plat::GameObject* o = engine->scene() ? engine->scene()->Find(path) : nullptr;
        auto* video = o ? o->GetComponent<plat::VideoPlayer>() : nullptr;
        auto* e = o ? o->GetComponent<plat::UIElement>() : nullptr;
        if (!video || !e || video->frameCount <= 0) return {};
        const plat::Screen& sc = engine->screen();
        return fe::ClipFrame(video->clip, static_cast<float>(video->frame()) / static_cast<float>(video->frameCount),
                             e->rect.w * static_cast<float>(sc.width()) / (e->rect.h * static_cast<float>(sc.height())));
    }
};

// A clip's picture layer, drawn whole and unfaded where its recipe puts it (the video fills
// the screen, so its fractions are the screen's).
void ExpectClipPicture(const fe::Image& img, const fe::PixelRect& vp, const std::vector<fe::ClipLayer>& layers,
                       const std::string& sprite) {
    for (const fe::ClipLayer& l : layers)
        if (l.sprite == sprite && l.color.a == 255) {
            const shot::OverlayMatch m = shot::MatchOverlay(img, vp, fe::GeneratePicture(sprite), {l.x, l.y, l.w, l.h});
            EXPECT_GT(m.opaqueSamples, 100) << sprite;
            EXPECT_GT(m.fraction(), 0.7) << sprite << " is not drawn where the clip puts it";
            return;
        }
    ADD_FAILURE() << "the clip shows no solid " << sprite << " at this frame";
}

void ExpectClipText(const fe::Image& img, const fe::PixelRect& vp, const std::vector<fe::ClipLayer>& layers,
                    const std::string& text) {
    for (const fe::ClipLayer& l : layers)
        if (l.text == text && l.color.a == 255) {
            EXPECT_GE(shot::BrightPixels(img, vp, {l.x, l.y, l.w, l.h}), 40) << "no text drawn for " << text;
            return;
        }
    ADD_FAILURE() << "the clip shows no \"" << text << "\" at this frame";
}

// The picture an interface image shows, tinted by its colour as the renderer draws it.
fe::Image PictureOf(const plat::UIImage& image) {
    fe::Image pic = fe::GeneratePicture(image.sprite);
    const plat::Color32 c = image.color;
    if (c == plat::Color32{}) return pic;
    for (std::size_t i = 0; i + 3 < pic.rgba.size(); i += 4) {
        pic.rgba[i] = static_cast<std::uint8_t>(pic.rgba[i] * c.r / 255);
        pic.rgba[i + 1] = static_cast<std::uint8_t>(pic.rgba[i + 1] * c.g / 255);
        pic.rgba[i + 2] = static_cast<std::uint8_t>(pic.rgba[i + 2] * c.b / 255);
        pic.rgba[i + 3] = static_cast<std::uint8_t>(pic.rgba[i + 3] * c.a / 255);
    }
    return pic;
}

// How an interface image lies over the screen: cut in nine when it is sliced (its border
// given in reference pixels, 720 to the screen's height), else whole over its rectangle,
// centred in it when it keeps its aspect.
shot::Sliced DrawnAs(const plat::UIImage& image, const fe::PixelRect& vp, const fe::Image& pic) {
    shot::Sliced s{image.rect, {0, 0, 0, 0}, {0, 0, 0, 0}};
    if (image.sliced()) {
        const float k = static_cast<float>(vp.h) / plat::kUiReferenceHeight;
        for (std::size_t i = 0; i < 4; ++i) s.borderPx[i] = image.slice[i] * k;
        s.borderUv = image.sliceUv;
    } else if (image.preserveAspect) {
        s.rect = Fitted(image.rect, vp, pic);
    }
    return s;
}

// The picture of the interface image on `o`, compared with the screenshot where the
// layout draws it (only inside `sampled` when given; `bordersOnly` leaves out the middle
// of a sliced window, where its contents are).
shot::OverlayMatch MatchImage(const fe::Image& img, const fe::PixelRect& vp, plat::GameObject* o, bool bordersOnly,
                              const plat::UIRect* sampled = nullptr) {
    const auto* image = o ? o->GetComponent<plat::UIImage>() : nullptr;
    if (!image) {
        ADD_FAILURE() << (o ? o->Path() : "an object") << " has no interface image";
        return {};
    }
    const fe::Image pic = PictureOf(*image);
    const shot::Sliced drawn = DrawnAs(*image, vp, pic);
    return shot::MatchSliced(img, vp, pic, drawn, sampled ? *sampled : drawn.rect, bordersOnly);
}

// The texts under `o`, by path: what the results' rows show.
void TextsUnder(const plat::GameObject& o, std::map<std::string, std::string>& out) {
    if (const auto* t = o.GetComponent<plat::UIText>()) out[o.Path()] = t->text;
    for (const auto& child : o.children()) TextsUnder(*child, out);
}

TEST_P(ScreenshotCheck, ThePictureIsAGameFrameWithItsInterfaceInPlace) {
    const Shot& s = GetParam();
    auto img = fe::ReadPng(s.file);
    ASSERT_TRUE(img) << "no screenshot at " << s.file;
    EXPECT_GE(shot::DistinctColours(*img), 200) << "the picture is nearly blank";
    EXPECT_GE(shot::LumaSpread(*img), 15) << "the picture is nearly flat";

    const OpenedWindow* opened = Opened(s.scene);
    const RunEnd* runEnd = RunEndShot(s.scene);
    const Replay replay = Replay::FromEnvironment();
    Layout layout(opened ? opened->scene : runEnd ? "GamePlay" : s.scene, runEnd ? &replay : nullptr);
    const bool movesOnItsOwn =
        s.scene == "LogoScene" || s.scene == "VideoScene" || s.scene == "GameLoadingScene" || runEnd;
    if (movesOnItsOwn) layout.RunToTheShot();
    const plat::Screen& screen = layout.engine->screen();
    const fe::PixelRect vp = fe::FitViewport(img->width, img->height, screen.width(), screen.height());

    std::vector<const char*> labels;
    std::string windowTitle;
    if (s.scene == "GamePlay") {
        plat::GameObject* helmetObj = layout.engine->scene()->Find("/Canvas/Helmet");
        ASSERT_NE(helmetObj, nullptr);
        auto* helmet = helmetObj->GetComponent<game::HelmetActions>();
        auto* image = helmetObj->GetComponent<plat::UIImage>();
        ASSERT_TRUE(helmet && image);
        // Whichever face the helmet shows now: its solid frame must be on screen as
        // drawn, and the world must show through its clear visor.
        shot::OverlayMatch best;
        std::string bestName;
        for (const std::string& name : helmet->img) {
            const shot::OverlayMatch m = shot::MatchOverlay(*img, vp, fe::GeneratePicture(name), image->rect);
            if (m.fraction() > best.fraction()) best = m, bestName = name;
        }
        EXPECT_GT(best.opaqueSamples, 500) << bestName;
        EXPECT_GT(best.fraction(), 0.8) << "the helmet's frame is not where it should be (" << bestName << ")";
        EXPECT_GT(best.clearDistinct, 60) << "nothing shows through the visor";
        labels = {"/Canvas/HUD/Distance", "/Canvas/HUD/Bullets"};
    } else if (s.scene == "ProbeTest") {
        labels = {"/Canvas/Status"};
    } else if (s.scene == "HomeScreen") {
        // The hub's icons are its own pictures, drawn where the screen puts them (each
        // keeps its square inside its slot).
        for (const auto& [path, picture] : {std::pair{"/Canvas/Side/Settings/Icon", "icon_settings"},
                                            std::pair{"/Canvas/Side/RateUs/Icon", "icon_star"},
                                            std::pair{"/Canvas/Menu/Loadout/Icon", "icon_guns"}}) {
            const plat::UIElement* e = layout.Element(path);
            ASSERT_NE(e, nullptr) << path;
            const fe::Image pic = fe::GeneratePicture(picture);
            const shot::OverlayMatch m = shot::MatchOverlay(*img, vp, pic, Fitted(e->rect, vp, pic));
            EXPECT_GT(m.opaqueSamples, 20) << path;
            // Filtering blurs their fine lines at this size, so not every sample matches.
            EXPECT_GT(m.fraction(), 0.6) << picture << " is not drawn at " << path;
        }
        labels = {"/Canvas/Play/Caption", "/Canvas/Menu/Loadout/Caption"};
    } else if (s.scene == "GunsEnvironment") {
        // The first gun, owned and equipped, in the showcase, with its name and button label.
        const plat::UIElement* e = layout.Element("/Canvas/Showcase/Gun");
        ASSERT_NE(e, nullptr);
        const fe::Image pic = fe::GeneratePicture("gun_item_0");
        const shot::OverlayMatch m = shot::MatchOverlay(*img, vp, pic, Fitted(e->rect, vp, pic));
        EXPECT_GT(m.opaqueSamples, 20);
        EXPECT_GT(m.fraction(), 0.6) << "gun_item_0 is not drawn in the showcase";
        labels = {"/Canvas/Title/Caption", "/Canvas/Showcase/GunName", "/Canvas/Purchase/BuyHolder/BuyBtn/Label"};
    } else if (s.scene == "LogoScene") {
        // The studio's emblem is up and its name under it.
        const auto layers = layout.Clip("/Logo");
        ExpectClipPicture(*img, vp, layers, "clip_logo_mark");
        ExpectClipText(*img, vp, layers, "RAIL VISOR TEAM");
    } else if (s.scene == "VideoScene") {
        // The flight's frame with the title over it, and the skip button drawn on top.
        const auto layers = layout.Clip("/Canvas/Plane");
        ExpectClipPicture(*img, vp, layers, "title_logo");
        ExpectClipText(*img, vp, layers, "THE CITY RUNS ON THE RAIL");
        const plat::UIElement* arrow = layout.Element("/Canvas/Plane/Skip/Arrow");
        ASSERT_NE(arrow, nullptr);
        const fe::Image pic = fe::GeneratePicture("ui_skip_arrow");
        EXPECT_GT(shot::MatchOverlay(*img, vp, pic, Fitted(arrow->rect, vp, pic)).fraction(), 0.6) << "no skip arrow";
        labels = {"/Canvas/Plane/Skip/Caption"};
    } else if (s.scene == "GameLoadingScene") {
        // The title over the city, and the bar's bright head where the load has got to.
        const plat::UIElement* title = layout.Element("/Canvas/Title");
        ASSERT_NE(title, nullptr);
        const fe::Image logo = fe::GeneratePicture("title_logo");
        EXPECT_GT(shot::MatchOverlay(*img, vp, logo, Fitted(title->rect, vp, logo)).fraction(), 0.7) << "no title";
        plat::GameObject* barObj = layout.engine->scene()->Find("/Canvas/Bar");
        ASSERT_NE(barObj, nullptr);
        const auto* bar = barObj->GetComponent<plat::UISlider>();
        ASSERT_NE(bar, nullptr);
        EXPECT_GT(bar->value(), 0.3f) << "the load is under way at the shot";
        EXPECT_LT(bar->value(), 1.0f);
        const plat::UIRect r = bar->rect;
        const float at = r.x + r.w * bar->value();
        EXPECT_GE(shot::BrightPixels(*img, vp, {at - r.h * 0.5f, r.y, r.h, r.h}), 15) << "no bar head at the load's value";
        labels = {"/Canvas/Caption", "/Canvas/HintPanel/Hint"};
    } else if (runEnd) {
        // The replayed run is where the window's was: the offer up with its bar part way
        // down, or the results up with their figures counted.
        const std::string window = runEnd->window;
        const bool results = window == "/Canvas/GameEndScreen";
        plat::GameObject* offer = layout.Object("/Canvas/GameResume");
        plat::GameObject* end = layout.Object("/Canvas/GameEndScreen");
        ASSERT_TRUE(offer && end);
        const std::string fillPath = "/Canvas/GameResume/Bar/Fill";
        plat::GameObject* fillObj = layout.Object(fillPath);
        ASSERT_NE(fillObj, nullptr) << fillPath;
        const auto* fill = fillObj->GetComponent<plat::UIImage>();
        ASSERT_NE(fill, nullptr) << fillPath;
        std::map<std::string, std::string> figures;
        if (results) {
            ASSERT_TRUE(end->activeInHierarchy()) << "the results are not up at the shot";
            plat::GameObject* purse = layout.Object("/Canvas/GameEndScreen/Frame/Rows/TotalRow/InGameCurr");
            ASSERT_NE(purse, nullptr);
            const auto* count = purse->GetComponent<game::GameOverText>();
            ASSERT_NE(count, nullptr);
            EXPECT_GT(count->maxScore, 0) << "the purse has no figure to show";
            EXPECT_EQ(count->tempScore, count->maxScore) << "the last figure is still counting at the shot";
            // ... and a second later nothing on the results has changed.
            TextsUnder(*end, figures);
            std::map<std::string, std::string> later;
            for (int i = 0; i < 60; ++i) layout.engine->Step();
            TextsUnder(*end, later);
            EXPECT_EQ(later, figures) << "the results' figures still change after the shot";
        } else {
            ASSERT_TRUE(offer->activeInHierarchy()) << "the continue offer is not up at the shot";
            ASSERT_FALSE(end->activeInHierarchy()) << "the results already show at the shot";
            EXPECT_GT(fill->fillAmount, 0.25f) << "the shot is too near the offer's end";
            EXPECT_LT(fill->fillAmount, 0.75f) << "the shot is too near the offer's start";
        }

        // The window covers what the plain run showed there, its frame drawn where the
        // layout puts it (its edges: its contents cover the middle).
        const char* plainFile = std::getenv("RV_SMOKE_CLOSED");
        ASSERT_NE(plainFile, nullptr) << "RV_SMOKE_CLOSED names the shot of the plain run";
        const auto plain = fe::ReadPng(plainFile);
        ASSERT_TRUE(plain) << "no screenshot at " << plainFile;
        plat::GameObject* w = layout.Object(window);
        ASSERT_NE(w, nullptr) << window;
        const plat::UIElement* we = w->GetComponent<plat::UIElement>();
        ASSERT_NE(we, nullptr) << window;
        EXPECT_GT(shot::ChangedFraction(*img, *plain, vp, we->rect, 16), 0.5) << "the window is not over the run";
        const shot::OverlayMatch frame = MatchImage(*img, vp, w, true);
        EXPECT_GT(frame.opaqueSamples, 500) << window;
        EXPECT_GT(frame.fraction(), 0.8) << "the window's frame is not drawn at " << window;

        // Its buttons (edges again: captions cover their middles) and icons. The thin
        // outlined frames (the "No thanks" button, the figures' panel) are left to their
        // texts: drawn smaller than their pictures, their one-pixel rims blur away.
        std::vector<std::string> buttons, icons;
        if (results) {
            buttons = {"/Buttons/2X", "/Buttons/RetryBtn", "/Buttons/HomeBtn"};
            icons = {"/Frame/Rows/BestRow/Star", "/Frame/Rows/GoldRow/Coin", "/Frame/Rows/TotalRow/Coin",
                     "/Buttons/2X/Icon"};
        } else {
            buttons = {"/Ads"};
            icons = {"/Ads/Icon"};
        }
        for (const std::string& b : buttons) {
            const shot::OverlayMatch m = MatchImage(*img, vp, layout.Object(window + b), true);
            EXPECT_GT(m.opaqueSamples, 150) << b;
            EXPECT_GT(m.fraction(), 0.8) << "no button drawn at " << window << b;
        }
        for (const std::string& i : icons) {
            const shot::OverlayMatch m = MatchImage(*img, vp, layout.Object(window + i), false);
            EXPECT_GT(m.opaqueSamples, 8) << i;
            EXPECT_GT(m.fraction(), 0.6) << "no icon drawn at " << window << i;
        }
        if (!results) {
            // The bar is filled as far as it has drained to, and empty past it.
            const plat::UIRect r = fill->rect;
            const float at = r.x + r.w * fill->fillAmount, margin = 0.01f;
            const plat::UIRect full{r.x, r.y, at - margin - r.x, r.h}, drained{at + margin, r.y, r.x + r.w - at - margin, r.h};
            const shot::OverlayMatch left = MatchImage(*img, vp, fillObj, false, &full);
            EXPECT_GT(left.opaqueSamples, 50);
            EXPECT_GT(left.fraction(), 0.8) << "the bar is not filled up to " << fill->fillAmount;
            const shot::OverlayMatch right = MatchImage(*img, vp, fillObj, false, &drained);
            EXPECT_GT(right.opaqueSamples, 50);
            EXPECT_LT(right.fraction(), 0.2) << "the bar is filled past " << fill->fillAmount;
        }
        // Every text of the window is written in its own colour where the layout puts it
        // (the title checked below as the other scenes' labels are).
        std::map<std::string, std::string> texts;
        TextsUnder(*w, texts);
        EXPECT_GE(texts.size(), results ? 17u : 4u) << "texts under " << window;
        for (const auto& [path, text] : texts) {
            const auto* t = layout.Object(path)->GetComponent<plat::UIText>();
            EXPECT_GE(shot::PixelsOfColour(*img, vp, t->rect, t->color, 40), 40) << "\"" << text << "\" is not drawn at " << path;
        }
        windowTitle = window + "/Title";
        labels = {windowTitle.c_str()};
    } else if (opened) {
        // The window covers the middle of the hub, with its title written and its close
        // button drawn in its corner.
        const char* closedFile = std::getenv("RV_SMOKE_CLOSED");
        ASSERT_NE(closedFile, nullptr) << "RV_SMOKE_CLOSED names the shot with the windows closed";
        const auto closed = fe::ReadPng(closedFile);
        ASSERT_TRUE(closed) << "no screenshot at " << closedFile;
        const std::string window = opened->window;
        const plat::UIElement* w = layout.Element(window.c_str());
        ASSERT_NE(w, nullptr) << window;
        EXPECT_GT(shot::ChangedFraction(*img, *closed, vp, w->rect, 16), opened->changed) << "the window did not open";
        const std::string mark = window + opened->mark;
        const plat::UIElement* x = layout.Element(mark.c_str());
        ASSERT_NE(x, nullptr) << mark;
        const fe::Image pic = fe::GeneratePicture(opened->picture);
        const shot::OverlayMatch m = shot::MatchOverlay(*img, vp, pic, opened->fitted ? Fitted(x->rect, vp, pic) : x->rect);
        EXPECT_GT(m.fraction(), 0.7) << "no " << opened->picture << " at " << mark;
        windowTitle = window + opened->title;
        labels = {windowTitle.c_str()};
    }
    for (const char* path : labels) {
        const plat::UIElement* e = layout.Element(path);
        ASSERT_NE(e, nullptr) << path;
        EXPECT_GE(shot::BrightPixels(*img, vp, e->rect), 40) << "no text drawn at " << path;
    }
}

INSTANTIATE_TEST_SUITE_P(Smoke, ScreenshotCheck, testing::ValuesIn(ShotsFromEnvironment()),
                         [](const testing::TestParamInfo<Shot>& p) { return p.param.scene; });

}  // namespace
