// The game's clips as the interface draws them: each frame is a few of the game's own
// pictures, cut to the video's rectangle, and the picture changes as the clip plays.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "frontend/draw_list.h"
#include "frontend/media.h"
#include "frontend/video_frames.h"
#include "platform/core/log.h"
#include "platform/core/ui.h"
#include "platform/core/video.h"
#include "platform/engine/engine.h"

namespace {

// A scene with one video over part of the screen and a button on it, as the intro has.
struct VideoScene {
    // The engine is built from this registry, so it is declared first: members are destroyed in
    // reverse order, which lets the engine go before the registry does.
    plat::SceneRegistry registry;
    std::unique_ptr<plat::Engine> engine;
    // Set by the scene builder below while the scene loads, and not owned here; the scene's object
    // holds the component, so the pointer is good only as long as that scene is.
    plat::VideoPlayer* video = nullptr;

    VideoScene(const std::string& clip, std::int64_t frames, plat::UIRect rect = {0.1f, 0.2f, 0.8f, 0.6f}) {
        // The builder captures `this` to hand the player back through `video`, so a VideoScene
        // must stay at its address while the scene can still be built. The clip, count and
        // rectangle are captured by value because the constructor's arguments are gone after it
        // returns.
        registry.Add("T", [this, clip, frames, rect](plat::Scene& s) {
            auto& o = s.CreateObject("Video");
            o.AddComponent<plat::UIElement>().SetRelativeRect(rect);
            video = &o.AddComponent<plat::VideoPlayer>();
            video->clip = clip;
            video->frameCount = frames;
            auto& button = o.CreateChild("Skip").AddComponent<plat::UIImage>();
            button.sprite = "ui_frame";
            button.SetRelativeRect({0.8f, 0.05f, 0.15f, 0.1f});
        });
        engine = std::make_unique<plat::Engine>(registry, plat::EngineOptions{});
        engine->LoadSceneNow("T");
    }
    // Collects the current state without stepping the engine, so the clip moves on between two
    // calls only if PlayTo runs in between.
    std::vector<fe::UiItem> Draw(float w = 1280, float h = 720) {
        std::vector<fe::UiItem> items;
        fe::CollectUi(*engine->scene(), w, h, items);
        return items;
    }
    // Plays the clip up to `frame` (the engine advances it on unscaled time).
    void PlayTo(std::int64_t frame) {
        while (video->frame() < frame && video->isPlaying()) engine->Step();
    }
};

const std::set<std::string>& Known() {
    static const std::set<std::string> names = [] {
        const auto v = fe::KnownPictures();
        return std::set<std::string>(v.begin(), v.end());
    }();
    return names;
}

// What a frame looks like, for telling two frames apart.
std::vector<std::tuple<std::string, int, int, int, int, int>> Signature(const std::vector<fe::UiItem>& items) {
    // Positions are cut to whole pixels, so a layer moving from 128.2 to 128.9 counts as
    // unchanged. Alpha is kept, so a fade counts as a change, but the red, green and blue values
    // and the part of the picture shown are not compared.
    std::vector<std::tuple<std::string, int, int, int, int, int>> out;
    for (const auto& it : items)
        out.emplace_back(it.sprite + it.text, static_cast<int>(it.rect.x), static_cast<int>(it.rect.y),
                         static_cast<int>(it.rect.w), static_cast<int>(it.rect.h), it.color.a);
    return out;
}

TEST(VideoFrames, EveryClipIsMadeOfTheGamesPicturesCutToItsFrame) {
    const std::vector<std::string> clips = fe::KnownClips();
    // Comparing sets ignores the order of the list, but a clip added or removed has to be
    // reflected here.
    EXPECT_EQ(std::set<std::string>(clips.begin(), clips.end()), (std::set<std::string>{"intro_city", "jump", "logo"}));
    for (const std::string& clip : clips)
        for (const float aspect : {16.0f / 9.0f, 19.5f / 9.0f, 4.0f / 3.0f})
            for (int step = 0; step <= 20; ++step) {
                // Steps 0 to 20 give t = 0, 0.05 and so on up to exactly 1, so both ends of the
                // clip are covered.
                const float t = static_cast<float>(step) / 20.0f;
                SCOPED_TRACE(clip + " at " + std::to_string(t) + ", aspect " + std::to_string(aspect));
                const auto layers = fe::ClipFrame(clip, t, aspect);
                ASSERT_FALSE(layers.empty());
                for (const fe::ClipLayer& l : layers) {
                    // An empty name is allowed, since a layer can also be a text or a plain
                    // colour, like the black that closes the intro.
                    if (!l.sprite.empty()) {
                        EXPECT_TRUE(Known().count(l.sprite)) << l.sprite;
                    }
                    EXPECT_TRUE(l.sprite.empty() || l.text.empty()) << "a layer is a picture or a text";
                    EXPECT_LE(l.u0, l.u1);
                    EXPECT_LE(l.v0, l.v1);
                    // The small margin lets rounding in the cut's arithmetic pass, while a cut
                    // that really leaves the picture fails.
                    EXPECT_GE(l.u0, -1e-4f);
                    EXPECT_LE(l.u1, 1 + 1e-4f);
                    EXPECT_GE(l.v0, -1e-4f);
                    EXPECT_LE(l.v1, 1 + 1e-4f);
                }
            }
}

TEST(VideoFrames, TheVideoDrawsAChangingPictureInsideItsRectangleUnderItsButton) {
    VideoScene s("intro_city", 150);
    // The scene's default rectangle in pixels at 1280 by 720: x 128, y 144, width 1024, height
    // 432.
    const plat::UIRect r{0.1f * 1280, 0.2f * 720, 0.8f * 1280, 0.6f * 720};
    std::vector<std::vector<std::tuple<std::string, int, int, int, int, int>>> seen;
    // The frames must rise, because PlayTo only goes forward and returns at once for a frame
    // already passed. They also stay below the clip's 150.
    for (const std::int64_t frame : {1, 20, 75, 120, 145}) {
        SCOPED_TRACE(frame);
        s.PlayTo(frame);
        const auto items = s.Draw();
        ASSERT_GE(items.size(), 5u) << "a few layers, not one flat picture";
        int pictures = 0;
        // Leaves out the last item, which is the button and not part of the video. Writing i + 1
        // avoids the unsigned wrap that size() - 1 would have on an empty list.
        for (std::size_t i = 0; i + 1 < items.size(); ++i) {
            const fe::UiItem& it = items[i];
            EXPECT_GE(it.rect.x, r.x - 0.5f);
            EXPECT_GE(it.rect.y, r.y - 0.5f);
            EXPECT_LE(it.rect.x + it.rect.w, r.x + r.w + 0.5f);
            EXPECT_LE(it.rect.y + it.rect.h, r.y + r.h + 0.5f);
            EXPECT_GT(it.color.a, 0) << "nothing invisible is sent to be drawn";
            if (!it.sprite.empty()) ++pictures;
        }
        EXPECT_GE(pictures, 3);
        EXPECT_EQ(items.back().sprite, "ui_frame") << "the button is drawn last, over the video";
        seen.push_back(Signature(items));
    }
    // Only neighbours are compared, and the number in the message is the index in the list above:
    // 1 means clip frame 20, not frame 1.
    for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_NE(seen[i], seen[i - 1]) << "frame " << i << " did not change";
}

TEST(VideoFrames, TheFrameFollowsThePlayerAndTheLastFrameOfEachClipIsItsEnd) {
    struct Case {
        const char* clip;
        std::int64_t frames;
        std::string showsAtTheEnd;  // a picture the clip ends on
    };
    for (const Case& c : {Case{"intro_city", 150, "title_logo"}, Case{"jump", 75, "clip_visor_top"},
                          Case{"logo", 75, "clip_logo_mark"}}) {
        SCOPED_TRACE(c.clip);
        // The video fills the whole screen here, so its shape is 1280 by 720, the same aspect that
        // is passed to ClipFrame below.
        VideoScene s(c.clip, c.frames, {0, 0, 1, 1});
        bool ended = false;
        s.video->loopPointReached = [&ended](plat::VideoPlayer&) { ended = true; };
        // Stops three frames early, at 147 of 150 (t = 0.98) or 72 of 75 (t = 0.96). The end
        // callback must not have run yet, and at t = 1 the jump has no visible layer left to find.
        s.PlayTo(c.frames - 3);
        const auto items = s.Draw();
        EXPECT_TRUE(std::any_of(items.begin(), items.end(), [&](const fe::UiItem& it) { return it.sprite == c.showsAtTheEnd; }));
        const auto layers = fe::ClipFrame(c.clip, static_cast<float>(c.frames - 3) / static_cast<float>(c.frames), 1280.0f / 720);
        std::size_t drawable = 0;
        // Layers with zero alpha are not sent to be drawn, so they must be left out for the two
        // counts to match.
        for (const auto& l : layers) drawable += l.color.a > 0 ? 1 : 0;
        EXPECT_EQ(items.size() - 1, drawable) << "one item per visible layer (and the button)";
        EXPECT_FALSE(ended);
        // PlayTo also stops when the player is no longer playing, so this returns even if the
        // frame number never reaches the full count.
        s.PlayTo(c.frames);
        EXPECT_TRUE(ended);
    }
}

TEST(VideoFrames, TheJumpEndsSeeThroughSoTheRunShowsAndTheIntroEndsInBlack) {
    const auto jumpEnd = fe::ClipFrame("jump", 1.0f, 16.0f / 9.0f);
    for (const fe::ClipLayer& l : jumpEnd) EXPECT_EQ(l.color.a, 0) << l.sprite << l.text;
    const auto introEnd = fe::ClipFrame("intro_city", 1.0f, 16.0f / 9.0f);
    ASSERT_FALSE(introEnd.empty());
    // Layers are drawn in list order, so the last one covers the others; opaque, black and full
    // size, it hides the whole picture.
    const fe::ClipLayer& top = introEnd.back();
    EXPECT_TRUE(top.sprite.empty());
    EXPECT_EQ(top.color.a, 255);
    EXPECT_EQ(top.color.r + top.color.g + top.color.b, 0);
    EXPECT_FLOAT_EQ(top.w, 1.0f);
    EXPECT_FLOAT_EQ(top.h, 1.0f);
}

TEST(VideoFrames, AHiddenOrSwitchedOffVideoDrawsNothingAndAnUnknownClipSaysSoOnce) {
    {
        VideoScene s("logo", 75);
        s.video->SetEnabled(false);
        EXPECT_EQ(s.Draw().size(), 1u) << "only the button";
        // Switched back on so that the next check depends on the missing rectangle alone.
        s.video->SetEnabled(true);
        s.engine->scene()->Find("/Video")->GetComponent<plat::UIElement>()->SetEnabled(false);
        EXPECT_EQ(s.Draw().size(), 1u) << "a video needs its rectangle";
    }
    // Starts before the scene is made, so the message is caught whenever it is first logged.
    plat::log::Capture logs;
    VideoScene s("no_such_clip", 30);
    for (int i = 0; i < 3; ++i) {
        const auto items = s.Draw();
        // A backing without a picture, a text naming the missing clip, and the button.
        ASSERT_EQ(items.size(), 3u);
        EXPECT_TRUE(items[0].sprite.empty());
        EXPECT_EQ(items[1].kind, fe::UiItem::Kind::Text);
        EXPECT_NE(items[1].text.find("no_such_clip"), std::string::npos);
    }
    EXPECT_EQ(logs.Count("no clip named 'no_such_clip'"), 1) << logs.text();
}

}  // namespace
