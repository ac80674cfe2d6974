// The window's smoke tests end here: ctest runs each scene in a real window under a
// virtual X server, takes a screenshot, then runs this check on it (RV_SMOKE_SHOT names
// "Scene=file.png"). The scene is built headlessly beside it to learn where its helmet
// and heads-up text are, so the check follows the scene's layout. The measures
// themselves are tested first, on pictures made here.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <ostream>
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
#include "run/helmet_actions.h"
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
struct OpenedWindow {
    const char* shot;
    const char* scene;
    const char* window;
};
constexpr std::array<OpenedWindow, 1> kOpenedWindows{{{"HomeScreenSettings", "HomeScreen", "/Canvas/SettingsWindow"}}};

const OpenedWindow* Opened(const std::string& shot) {
    for (const OpenedWindow& w : kOpenedWindows)
        if (shot == w.shot) return &w;
    return nullptr;
}

class ScreenshotCheck : public testing::TestWithParam<Shot> {};
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ScreenshotCheck);

// The scene as the window started it, built headlessly to read its layout.
struct Layout {
    plat::SceneRegistry registry;
    std::unique_ptr<plat::Engine> engine;
    explicit Layout(const std::string& scene) {
        game::RegisterScenes(registry);
        engine = std::make_unique<plat::Engine>(registry, plat::EngineOptions{});
        engine->LoadSceneNow(scene);
        engine->Step();  // starts the scene: it picks its resolution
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

TEST_P(ScreenshotCheck, ThePictureIsAGameFrameWithItsInterfaceInPlace) {
    const Shot& s = GetParam();
    auto img = fe::ReadPng(s.file);
    ASSERT_TRUE(img) << "no screenshot at " << s.file;
    EXPECT_GE(shot::DistinctColours(*img), 200) << "the picture is nearly blank";
    EXPECT_GE(shot::LumaSpread(*img), 15) << "the picture is nearly flat";

    const OpenedWindow* opened = Opened(s.scene);
    Layout layout(opened ? opened->scene : s.scene);
    const bool movesOnItsOwn = s.scene == "LogoScene" || s.scene == "VideoScene" || s.scene == "GameLoadingScene";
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
        EXPECT_GT(shot::ChangedFraction(*img, *closed, vp, w->rect, 16), 0.5) << "the window did not open";
        const std::string close = window + "/Close_Window";
        const plat::UIElement* x = layout.Element(close.c_str());
        ASSERT_NE(x, nullptr) << close;
        const shot::OverlayMatch m = shot::MatchOverlay(*img, vp, fe::GeneratePicture("ui_close"), x->rect);
        EXPECT_GT(m.fraction(), 0.7) << "no close button at " << close;
        windowTitle = window + "/Title";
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
