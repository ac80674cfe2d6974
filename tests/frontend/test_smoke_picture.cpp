// The window's smoke tests end here: ctest runs each scene in a real window under a
// virtual X server, takes a screenshot, then runs this check on it (RV_SMOKE_SHOT names
// "Scene=file.png"). The scene is built headlessly beside it to learn where its helmet
// and heads-up text are, so the check follows the scene's layout. The measures
// themselves are tested first, on pictures made here.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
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
#include "rewards/all_cards.h"
#include "rewards/prizes.h"
#include "rewards/reveal_card.h"
#include "run/helmet_actions.h"
#include "screens/game_over_text.h"
#include "state/pref_keys.h"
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

// Shots of the hub's card draw played through its window: every card turned face up after
// the pick, then the inventory the claim opens.
struct CardDraw {
    const char* shot;
    bool claimed;
};
constexpr std::array<CardDraw, 2> kCardDraws{
    {{"HomeScreenRewardsReveal", false}, {"HomeScreenRewardsInventory", true}}};

const CardDraw* CardDrawShot(const std::string& shot) {
    for (const CardDraw& d : kCardDraws)
        if (shot == d.shot) return &d;
    return nullptr;
}

// How the window played the scene: its seed, clock, stored settings (comma-separated
// KEY=VALUE) and input script, so the check can play the same session to the same frame.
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
// replay, the same session as the window's, so its state can be followed to the shot).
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

// A mostly see-through picture (a glow) over `rect` as the screen shows it: its colour
// blended by its own alpha over the picture of `behind` (stretched over its rectangle).
// Sampled where it is at least half solid and outside `covered`, which is drawn over it.
shot::OverlayMatch MatchBlended(const fe::Image& img, const fe::PixelRect& vp, const fe::Image& pic,
                                const plat::UIRect& rect, const plat::UIImage& behind,
                                const std::vector<plat::UIRect>& covered) {
    const fe::Image under = PictureOf(behind);
    const auto texel = [](const fe::Image& p, const plat::UIRect& r, float nx, float ny) {
        const int px = std::clamp(static_cast<int>((nx - r.x) / r.w * static_cast<float>(p.width)), 0, p.width - 1);
        const int py =
            std::clamp(static_cast<int>((1 - (ny - r.y) / r.h) * static_cast<float>(p.height)), 0, p.height - 1);
        return &p.rgba[(static_cast<std::size_t>(py) * static_cast<std::size_t>(p.width) + static_cast<std::size_t>(px)) * 4];
    };
    shot::OverlayMatch m;
    if (pic.empty() || under.empty()) return m;
    const int x0 = vp.x + static_cast<int>(rect.x * static_cast<float>(vp.w));
    const int x1 = vp.x + static_cast<int>((rect.x + rect.w) * static_cast<float>(vp.w));
    const int y0 = vp.y + static_cast<int>((1 - rect.y - rect.h) * static_cast<float>(vp.h));
    const int y1 = vp.y + static_cast<int>((1 - rect.y) * static_cast<float>(vp.h));
    constexpr int kStep = 2;  // a glow is a thin ring: a fine grid finds enough of it
    for (int y = std::max(0, y0); y < std::min(img.height, y1); y += kStep)
        for (int x = std::max(0, x0); x < std::min(img.width, x1); x += kStep) {
            const float nx = (static_cast<float>(x - vp.x) + 0.5f) / static_cast<float>(vp.w);
            const float ny = 1 - (static_cast<float>(y - vp.y) + 0.5f) / static_cast<float>(vp.h);
            if (std::any_of(covered.begin(), covered.end(), [&](const plat::UIRect& c) { return c.Contains(nx, ny); }))
                continue;
            const std::uint8_t* p = texel(pic, rect, nx, ny);
            if (p[3] < 128) continue;
            const std::uint8_t* b = texel(under, behind.rect, nx, ny);
            const std::uint8_t* s = &img.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(img.width) +
                                               static_cast<std::size_t>(x)) * 4];
            const float a = static_cast<float>(p[3]) / 255;
            int d = 0;
            for (int c = 0; c < 3; ++c)
                d = std::max(d, std::abs(static_cast<int>(std::lround(p[c] * a + b[c] * (1 - a))) - s[c]));
            ++m.opaqueSamples;
            if (d <= 40) ++m.matching;
        }
    return m;
}

// The shot with whatever the plain shot `before` already showed made clear: texts counted
// in it are ones a window wrote, not the screen's own texts behind the window.
fe::Image OnlyChanged(const fe::Image& shotImg, const fe::Image& before) {
    fe::Image out = shotImg;
    if (before.width != shotImg.width || before.height != shotImg.height) return out;
    for (std::size_t i = 0; i + 3 < out.rgba.size(); i += 4) {
        int d = 0;
        for (std::size_t c = 0; c < 3; ++c) d = std::max(d, std::abs(shotImg.rgba[i + c] - before.rgba[i + c]));
        if (d <= 16) out.rgba[i + 3] = 0;
    }
    return out;
}

constexpr const char* kRewardsWindow = "/Canvas/RewardsWindow";
std::string CardPath(int i) { return std::string(kRewardsWindow) + "/Board/Cards/Card" + std::to_string(i + 1); }

// The cards as the replay left them: every one turned face up, showing its prize's face
// (told from the other six faces) with the prize's name written on it (counted in
// `fresh`, the shot where it differs from the plain hub), the picked one glowing behind,
// and the claim button up.
void ExpectCardsRevealed(const fe::Image& img, const fe::Image& fresh, const fe::PixelRect& vp, Layout& layout) {
    plat::GameObject* cards = layout.Object(std::string(kRewardsWindow) + "/Board/Cards");
    ASSERT_NE(cards, nullptr);
    const auto* set = cards->GetComponent<game::AllCards>();
    ASSERT_NE(set, nullptr);
    ASSERT_NE(set->selectedCard.Get(), nullptr) << "no card is picked at the shot";
    std::vector<fe::Image> faces;
    for (int f = 0; f < game::kPrizeKinds; ++f) faces.push_back(fe::GeneratePicture("card_face_" + std::to_string(f)));
    std::vector<plat::UIRect> cardRects;
    std::vector<int> shown;
    for (int i = 0; i < 7; ++i) {
        const std::string path = CardPath(i);
        plat::GameObject* card = layout.Object(path);
        plat::GameObject* faceObj = layout.Object(path + "/Face");
        ASSERT_TRUE(card && faceObj) << path;
        const auto* face = game::AllCards::FaceOf(card);
        const auto* image = faceObj->GetComponent<plat::UIImage>();
        const auto* anim = card->GetComponent<plat::Animator>();
        ASSERT_TRUE(face && image && anim) << path;
        ASSERT_TRUE(face->shown() >= 0 && face->shown() < game::kPrizeKinds) << path << " shows no prize";
        shown.push_back(face->shown());
        EXPECT_EQ(image->sprite, "card_face_" + std::to_string(face->shown())) << path;
        EXPECT_EQ(anim->GetCurrentStateName(), game::AllCards::kFlipBackState) << path << " has not turned";
        const auto* cardElement = card->GetComponent<plat::UIElement>();
        ASSERT_NE(cardElement, nullptr) << path;
        EXPECT_NEAR(cardElement->animScale.x, 1, 0.01) << path << " is still turning";
        plat::GameObject* back = layout.Object(path + "/Back");
        ASSERT_NE(back, nullptr) << path;
        EXPECT_FALSE(back->activeInHierarchy()) << path << " shows its back";
        cardRects.push_back(image->rect);

        // Its face as drawn, and no other face fits it as well: the faces share their frame,
        // so the prize drawn on it is what tells them apart.
        std::vector<double> fit;
        for (const fe::Image& pic : faces) {
            const shot::Sliced drawn = DrawnAs(*image, vp, pic);
            fit.push_back(shot::MatchSliced(img, vp, pic, drawn, drawn.rect, false).fraction());
        }
        const shot::OverlayMatch own = MatchImage(img, vp, faceObj, false);
        EXPECT_GT(own.opaqueSamples, 300) << path;
        EXPECT_GT(own.fraction(), 0.8) << image->sprite << " is not drawn at " << path;
        for (int f = 0; f < game::kPrizeKinds; ++f) {
            if (f == face->shown()) continue;
            EXPECT_LT(fit[static_cast<std::size_t>(f)], fit[static_cast<std::size_t>(face->shown())] - 0.05)
                << path << " looks more like card_face_" << f << " than " << image->sprite;
        }

        const std::string labelPath = path + "/Face/Label";
        plat::GameObject* labelObj = layout.Object(labelPath);
        const auto* label = labelObj ? labelObj->GetComponent<plat::UIText>() : nullptr;
        ASSERT_NE(label, nullptr) << labelPath;
        EXPECT_EQ(label->text, game::PrizeLabel(face->shown())) << labelPath;
        EXPECT_GE(shot::PixelsOfColour(fresh, vp, label->rect, label->color, 40), 40)
            << "\"" << label->text << "\" is not drawn at " << labelPath;
    }
    std::vector<int> kinds = shown;
    std::sort(kinds.begin(), kinds.end());
    EXPECT_EQ(kinds, (std::vector<int>{0, 1, 2, 3, 4, 5, 6})) << "every prize is on one card";

    plat::GameObject* windowObj = layout.Object(kRewardsWindow);
    const auto* window = windowObj ? windowObj->GetComponent<plat::UIImage>() : nullptr;
    ASSERT_NE(window, nullptr);
    for (int i = 0; i < 7; ++i) {
        plat::GameObject* glow = layout.Object(CardPath(i) + "/Glow");
        ASSERT_NE(glow, nullptr);
        const bool picked = layout.Object(CardPath(i)) == set->selectedCard.Get();
        EXPECT_EQ(glow->activeInHierarchy(), picked) << CardPath(i) << "/Glow";
        if (!picked) continue;
        // The glow shows around the card, over the window's body; the cards cover the rest.
        const auto* image = glow->GetComponent<plat::UIImage>();
        ASSERT_NE(image, nullptr);
        const shot::OverlayMatch m = MatchBlended(img, vp, PictureOf(*image), image->rect, *window, cardRects);
        EXPECT_GT(m.opaqueSamples, 100);
        EXPECT_GT(m.fraction(), 0.7) << image->sprite << " is not drawn around " << CardPath(i);
    }

    const std::string claim = std::string(kRewardsWindow) + "/ClaimBtn/Claim";
    plat::GameObject* claimObj = layout.Object(claim);
    ASSERT_NE(claimObj, nullptr);
    ASSERT_TRUE(claimObj->activeInHierarchy()) << "the claim button is not up at the shot";
    const shot::OverlayMatch button = MatchImage(img, vp, claimObj, true);
    EXPECT_GT(button.opaqueSamples, 150);
    EXPECT_GT(button.fraction(), 0.8) << "no button drawn at " << claim;
}

// The inventory the claim opened, over the window: the new code written in its slot of
// the list and under "your new code" (counted in `fresh`, as the labels), and the won
// prize's icon lit.
void ExpectInventory(const fe::Image& img, const fe::Image& fresh, const fe::PixelRect& vp, Layout& layout) {
    const std::string inventory = std::string(kRewardsWindow) + "/Inventory";
    plat::GameObject* inv = layout.Object(inventory);
    ASSERT_NE(inv, nullptr);
    ASSERT_TRUE(inv->activeInHierarchy()) << "the inventory is not up at the shot";

    const std::string code = layout.engine->prefs().GetString(game::keys::CodeStr(0));
    EXPECT_FALSE(code.empty()) << "the claim stored no code";
    for (const std::string& path : {inventory + "/Codes/Code1", inventory + "/NewCode/Code"}) {
        plat::GameObject* o = layout.Object(path);
        const auto* t = o ? o->GetComponent<plat::UIText>() : nullptr;
        ASSERT_NE(t, nullptr) << path;
        EXPECT_EQ(t->text, code) << path;
        EXPECT_GE(shot::PixelsOfColour(fresh, vp, t->rect, t->color, 40), 40) << "the code is not drawn at " << path;
    }

    plat::GameObject* cards = layout.Object(std::string(kRewardsWindow) + "/Board/Cards");
    const auto* set = cards ? cards->GetComponent<game::AllCards>() : nullptr;
    ASSERT_NE(set, nullptr);
    const std::string won(game::PrizeCountKey(set->selectedGift));
    ASSERT_FALSE(won.empty()) << "the draw won energy, which lists nothing";
    for (const char* key : {"Band", "Poster", "KeyChain", "Cap", "Shirt", "Ticket"}) {
        const std::string path = inventory + "/Prizes/" + key + "/Icon";
        plat::GameObject* icon = layout.Object(path);
        ASSERT_NE(icon, nullptr) << path;
        EXPECT_EQ(icon->activeInHierarchy(), won == key) << path;
    }
    const std::string iconPath = inventory + "/Prizes/" + won + "/Icon";
    plat::GameObject* icon = layout.Object(iconPath);
    const auto* iconImage = icon->GetComponent<plat::UIImage>();
    ASSERT_NE(iconImage, nullptr) << iconPath;
    EXPECT_EQ(iconImage->sprite, "prize_icon_" + std::to_string(set->selectedGift));
    const shot::OverlayMatch m = MatchImage(img, vp, icon, false);
    EXPECT_GT(m.opaqueSamples, 20) << iconPath;
    EXPECT_GT(m.fraction(), 0.6) << "no prize icon drawn at " << iconPath;
}

TEST_P(ScreenshotCheck, ThePictureIsAGameFrameWithItsInterfaceInPlace) {
    const Shot& s = GetParam();
    auto img = fe::ReadPng(s.file);
    ASSERT_TRUE(img) << "no screenshot at " << s.file;
    EXPECT_GE(shot::DistinctColours(*img), 200) << "the picture is nearly blank";
    EXPECT_GE(shot::LumaSpread(*img), 15) << "the picture is nearly flat";

    const OpenedWindow* opened = Opened(s.scene);
    const RunEnd* runEnd = RunEndShot(s.scene);
    const CardDraw* cardDraw = CardDrawShot(s.scene);
    // Shots whose state is followed to the shot by replaying the window's session.
    const bool replayed = runEnd || cardDraw;
    const Replay replay = Replay::FromEnvironment();
    const std::string scene = opened ? opened->scene : runEnd ? "GamePlay" : cardDraw ? "HomeScreen" : s.scene;
    Layout layout(scene, replayed ? &replay : nullptr);
    const bool movesOnItsOwn =
        s.scene == "LogoScene" || s.scene == "VideoScene" || s.scene == "GameLoadingScene" || replayed;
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
    } else if (cardDraw) {
        // The draw's window, or the inventory over it, covers the plain hub.
        const char* closedFile = std::getenv("RV_SMOKE_CLOSED");
        ASSERT_NE(closedFile, nullptr) << "RV_SMOKE_CLOSED names the plain hub's shot";
        const auto closed = fe::ReadPng(closedFile);
        ASSERT_TRUE(closed) << "no screenshot at " << closedFile;
        const std::string window = std::string(kRewardsWindow) + (cardDraw->claimed ? "/Inventory" : "");
        const plat::UIElement* w = layout.Element(window.c_str());
        ASSERT_NE(w, nullptr) << window;
        EXPECT_GT(shot::ChangedFraction(*img, *closed, vp, w->rect, 16), 0.5) << window << " is not over the hub";
        const fe::Image fresh = OnlyChanged(*img, *closed);
        if (cardDraw->claimed)
            ExpectInventory(*img, fresh, vp, layout);
        else
            ExpectCardsRevealed(*img, fresh, vp, layout);
        const std::string title = cardDraw->claimed ? window + "/Title" : window + "/ClaimBtn/Claim/Caption";
        const plat::UIElement* t = layout.Element(title.c_str());
        ASSERT_NE(t, nullptr) << title;
        EXPECT_GE(shot::BrightPixels(fresh, vp, t->rect), 40) << "no text drawn at " << title;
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
