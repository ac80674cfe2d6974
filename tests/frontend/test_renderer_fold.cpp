// The see-through edge of a large solid picture is blended over the world as the world is
// copied to the window, where nothing drawn before it lies under it; the window must look
// as if every quad were blended in order after the copy. Needs a window (ctest runs it
// under a virtual X server); skipped without a display.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "frontend/renderer.h"
#include "gl_window.h"
#include "platform/core/render.h"
#include "platform/core/scene.h"
#include "platform/core/ui.h"

namespace {

// Large enough that the helmet (512 x 288) is drawn texel for pixel or larger, which is
// what makes its frame solid.
constexpr int kW = 640, kH = 360;

// A lit street of coloured blocks through the helmet, a see-through panel drawn before
// the helmet across its left rim, and a second helmet a little smaller over the first, as
// when one look gives way to another.
fe::Image DrawnWithFolding(bool folding) {
    fe::Renderer renderer;
    std::string error;
    EXPECT_TRUE(renderer.Init("/usr/share/fonts/truetype/dejavu", error)) << error;
    renderer.SetFolding(folding);
    plat::Context ctx;
    plat::Scene scene{"fold", ctx};
    auto& camera = scene.CreateObject("Main Camera").AddComponent<plat::Camera>();
    auto& sun = scene.CreateObject("Sun").AddComponent<plat::Light>();
    sun.transform().SetRotation(plat::Quat::Euler(50, -30, 0));
    const plat::Color colours[] = {{0.9f, 0.3f, 0.2f, 1}, {0.2f, 0.7f, 0.3f, 1}, {0.3f, 0.4f, 0.9f, 1},
                                   {0.9f, 0.9f, 0.8f, 1}};
    for (int i = 0; i < 12; ++i) {
        auto& block = scene.CreateObject("Block");
        block.transform().SetPosition({static_cast<float>(i % 4) * 3.0f - 4.5f, static_cast<float>(i / 4) - 1.5f,
                                       6.0f + static_cast<float>(i)});
        block.AddComponent<plat::MeshRenderer>().material().color = colours[i % 4];
    }
    auto& panel = scene.CreateObject("Panel").AddComponent<plat::UIImage>();
    panel.rect = {0.02f, 0.2f, 0.3f, 0.5f};
    panel.color = {40, 200, 255, 120};
    auto& helmet = scene.CreateObject("Helmet").AddComponent<plat::UIImage>();
    helmet.sprite = "helmet_normal";
    helmet.rect = {0, 0, 1, 1};
    auto& next = scene.CreateObject("Next helmet").AddComponent<plat::UIImage>();
    next.sprite = "helmet_broken";
    next.rect = {0.04f, 0.04f, 0.92f, 0.92f};
    // The game's resolution under the window's, so the copy scales.
    const fe::FrameSize size{kW, kH, kW * 3 / 4, kH * 3 / 4};
    renderer.Draw(&scene, &camera, size, {});
    return renderer.ReadBack(kW, kH);
}

TEST(RendererFold, SeeThroughEdgesBlendedWithTheCopyLookAsIfBlendedAfterIt) {
    const GlWindow window(kW, kH);
    if (!window.ready()) GTEST_SKIP() << "no display";
    const fe::Image plain = DrawnWithFolding(false);
    const fe::Image folded = DrawnWithFolding(true);
    ASSERT_EQ(plain.rgba.size(), static_cast<std::size_t>(kW) * kH * 4);
    ASSERT_EQ(folded.rgba.size(), plain.rgba.size());
    // One step of rounding apart at most (the fold mixes in floats, blending rounds once
    // more); the first pixel further apart, and how many there are.
    std::size_t off = 0, first = plain.rgba.size();
    for (std::size_t i = 0; i < plain.rgba.size(); ++i)
        if (std::abs(int(plain.rgba[i]) - int(folded.rgba[i])) > 1) {
            ++off;
            first = std::min(first, i);
        }
    EXPECT_EQ(off, 0u) << "first at x " << (first / 4) % kW << ", y " << (first / 4) / kW << " (from the bottom)";
}

}  // namespace
