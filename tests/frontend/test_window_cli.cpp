// The game's window as a player starts it: where there is no display, and full screen on
// a bare X server (no window manager).
#include "frontend/png_io.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Output {
    int status = -1;
    std::string text;
};

// The X and Mesa libraries keep allocations until exit; a sanitizer build is not told.
Output RunShell(const std::string& cmd) {
    Output out;
    FILE* p = popen(("ASAN_OPTIONS=detect_leaks=0 " + cmd + " 2>&1").c_str(), "r");
    if (!p) return out;
    char buf[512];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) out.text.append(buf, n);
    const int rc = pclose(p);
    out.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return out;
}

fs::path Scratch(const std::string& name) {
    const fs::path dir = fs::temp_directory_path() / ("rv-window-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

TEST(Window, WithoutADisplaySaysSoInOneLineAndFails) {
    const fs::path dir = Scratch("no-display");
    // Neither display named, and one named that is not there.
    for (const char* env : {"env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER",
                            "env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:9876"}) {
        const Output out = RunShell(std::string(env) + " SDL_AUDIODRIVER=dummy timeout 60 " + RV_GAME_EXE +
                               " --frames 5 --data-dir " + (dir / "data").string());
        EXPECT_EQ(out.status, 1) << env << ": " << out.text;  // 124 would be a game nobody sees
        EXPECT_EQ(std::count(out.text.begin(), out.text.end(), '\n'), 1) << env << ": " << out.text;
        EXPECT_NE(out.text.find("display"), std::string::npos) << out.text;
    }
    fs::remove_all(dir);
}

// Started in full screen where nothing manages windows, the picture covers the whole
// screen (before, it was drawn for the screen into the window's corner and cropped).
TEST(Window, FullScreenWithoutAWindowManagerFillsTheScreen) {
    const fs::path dir = Scratch("full-screen");
    fs::create_directories(dir / "config/railvisor");
    std::ofstream(dir / "config/railvisor/desktop.json")
        << R"({"windowWidth": 1280, "windowHeight": 720, "fullScreen": true})";
    const fs::path shot = dir / "shot.png";
    const Output out = RunShell("env SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME=" + (dir / "config").string() +
                           " xvfb-run -a -s '-screen 0 1920x1080x24' " + RV_GAME_EXE +
                           " --scene GamePlay --frames 20 --pref RetryMode=1 --data-dir " + (dir / "data").string() +
                           " --screenshot " + shot.string());
    ASSERT_EQ(out.status, 0) << out.text;
    const auto image = fe::ReadPng(shot.string());
    ASSERT_TRUE(image);
    ASSERT_EQ(image->width, 1920);
    ASSERT_EQ(image->height, 1080);
    // The bottom-right corner, outside where a 1280x720 window would sit, holds the helmet.
    long lit = 0;
    for (int y = 800; y < 1080; ++y)
        for (int x = 1400; x < 1920; ++x) {
            const std::uint8_t* p = &image->rgba[(static_cast<std::size_t>(y) * 1920 + x) * 4];
            if (p[0] + p[1] + p[2] > 60) ++lit;
        }
    EXPECT_GT(lit, 280L * 520 / 4) << "the corner is black: the picture is cropped";
    fs::remove_all(dir);
}

}  // namespace
