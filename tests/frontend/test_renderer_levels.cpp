// A picture drawn texel for pixel or larger goes to the driver without its smaller
// levels; drawn smaller later, it must look as if it had had them all along. Needs a
// window (ctest runs it under a virtual X server); skipped without a display.
#include <unistd.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "frontend/media_cache.h"
#include "frontend/renderer.h"
#include "gl_window.h"
#include "platform/core/scene.h"
#include "platform/core/ui.h"

namespace {

constexpr int kSide = 256;

// The crosshair (128 x 128) drawn at each of `sides` in turn, one frame each; the last
// frame's picture.
fe::Image DrawnAt(std::initializer_list<float> sides) {
    fe::Renderer renderer;
    std::string error;
    EXPECT_TRUE(renderer.Init("/usr/share/fonts/truetype/dejavu", error)) << error;
    plat::Context ctx;
    plat::Scene scene{"levels", ctx};
    auto& image = scene.CreateObject("Crosshair").AddComponent<plat::UIImage>();
    image.sprite = "crosshair";
    const fe::FrameSize size{kSide, kSide, kSide, kSide};
    for (const float side : sides) {
        const float f = side / static_cast<float>(kSide);
        image.rect = {0.125f, 0.125f, f, f};
        renderer.Draw(&scene, nullptr, size, {});
    }
    return renderer.ReadBack(kSide, kSide);
}

// What a picture adds to the window over black, summed: drawn smaller through its levels
// it keeps its weight, which drawing from the full picture alone would not (a thin line
// falls between the texels read).
double Weight(const fe::Image& img) {
    double sum = 0;
    for (std::size_t i = 0; i + 3 < img.rgba.size(); i += 4)
        for (int c = 0; c < 3; ++c) sum += img.rgba[i + c] * (img.rgba[i + 3] / 255.0);
    return sum;
}

TEST(RendererLevels, APictureShownLargeThenSmallLooksAsIfSmallAllAlong) {
    const GlWindow window(kSide, kSide);
    if (!window.ready()) GTEST_SKIP() << "no display";
    const fe::PictureLevels levels = fe::MipChain(fe::GeneratePicture("crosshair"));
    ASSERT_EQ(levels[0].width, 128);
    const double expected = Weight(levels[3]);  // a 16 x 16 draw reads the 16 x 16 level
    const fe::Image direct = DrawnAt({16.0f});
    const fe::Image after = DrawnAt({256.0f, 128.0f, 16.0f});
    ASSERT_FALSE(direct.empty());
    // The window is opaque: only the colour counts.
    for (fe::Image* img : {const_cast<fe::Image*>(&direct), const_cast<fe::Image*>(&after)})
        for (std::size_t i = 3; i < img->rgba.size(); i += 4) img->rgba[i] = 255;
    EXPECT_NEAR(Weight(direct), expected, 0.03 * expected);
    EXPECT_EQ(after.rgba, direct.rgba);
}

// The crosshair drawn once, left unseen for `unseen` frames, then drawn again; both
// pictures. With a cache the renderer lets a picture go once it has been unseen a while,
// and one shown again comes back from the cache.
std::pair<fe::Image, fe::Image> ShownAgainAfter(int unseen, const std::filesystem::path& cacheDir) {
    fe::Renderer renderer;
    std::string error;
    auto cache = std::make_shared<const fe::MediaCache>(cacheDir, fe::MediaCache::BuildVersion());
    EXPECT_TRUE(renderer.Init("/usr/share/fonts/truetype/dejavu", error, cache)) << error;
    plat::Context ctx;
    plat::Scene scene{"forget", ctx};
    auto& image = scene.CreateObject("Crosshair").AddComponent<plat::UIImage>();
    image.sprite = "crosshair";
    image.rect = {0.25f, 0.25f, 0.5f, 0.5f};
    const fe::FrameSize size{kSide, kSide, kSide, kSide};
    renderer.Draw(&scene, nullptr, size, {});
    const fe::Image first = renderer.ReadBack(kSide, kSide);
    image.SetEnabled(false);
    for (int i = 0; i < unseen; ++i) renderer.Draw(&scene, nullptr, size, {});
    image.SetEnabled(true);
    renderer.Draw(&scene, nullptr, size, {});
    return {first, renderer.ReadBack(kSide, kSide)};
}

TEST(RendererLevels, APictureLetGoAndShownAgainLooksTheSame) {
    const GlWindow window(kSide, kSide);
    if (!window.ready()) GTEST_SKIP() << "no display";
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("rv_forget_" + std::to_string(::getpid()));
    // Kept, and let go (long enough unseen) and loaded back.
    for (const int unseen : {1, 400}) {
        const auto [first, again] = ShownAgainAfter(unseen, dir);
        ASSERT_FALSE(first.empty());
        EXPECT_EQ(again.rgba, first.rgba) << unseen << " frames unseen";
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
