// The game executable: a headless armoury visit that buys and equips a gun, then a run
// started from the same store carries it.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Runs the game executable twice over one data directory: the first run buys and equips a gun in
// the armoury, the second must start with that gun from the saved store. RunGame starts the
// command through the shell, appends its merged output to text and returns the exit status, or -1
// if it could not start or did not exit normally. The results are read from the JSON dumps, so the
// order of the two runs matters.
int RunGame(const std::string& args, std::string& text) {
    const std::string cmd = std::string(RV_GAME_EXE) + " " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return -1;
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) text.append(buf, n);
    const int rc = pclose(p);
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

TEST(ArmouryProbe, AGunBoughtAndEquippedInTheArmouryIsTheRunsGun) {
    const fs::path dir = fs::temp_directory_path() / ("rv-armoury-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string data = " --data-dir " + (dir / "data").string();
    // Buy the rifle, close the window, equip the pistol, then equip the rifle again.
    std::ofstream(dir / "input.txt") << "5 tap-on /Canvas/GunRow/Rifle\n"
                                        "10 tap-on /Canvas/Purchase/BuyHolder/BuyBtn\n"
                                        "15 tap-on /Canvas/UnlockWindow/UnlockOk\n"
                                        "20 tap-on /Canvas/GunRow/Pistol\n"
                                        "25 tap-on /Canvas/Purchase/BuyHolder/BuyBtn\n"
                                        "30 tap-on /Canvas/GunRow/Rifle\n"
                                        "35 tap-on /Canvas/Purchase/BuyHolder/BuyBtn\n";
    std::string text;
    // 45 frames leave ten after the last tap at frame 35.
    ASSERT_EQ(RunGame("--headless --scene GunsEnvironment --frames 45 --pref IngameCurrency=3000 --input " +
                          (dir / "input.txt").string() + " --dump " + (dir / "armoury.json").string() + data,
                      text),
              0)
        << text;
    std::ifstream armouryIn(dir / "armoury.json");
    const auto armoury = nlohmann::json::parse(armouryIn, nullptr, false);
    EXPECT_EQ(armoury["prefs"]["Gun_3"], 1);
    EXPECT_EQ(armoury["prefs"]["PresentGun"], 3);
    // 3000 - 500 = 2500 was paid once; equipping the owned rifle again cost nothing.
    EXPECT_EQ(armoury["prefs"]["IngameCurrency"], 500);

    // No gun is named on this command line, so it can only come from the shared store.
    ASSERT_EQ(RunGame("--headless --scene GamePlay --frames 30 --pref RetryMode=1 --dump " +
                          (dir / "run.json").string() + data,
                      text),
              0)
        << text;
    std::ifstream runIn(dir / "run.json");
    const auto run = nlohmann::json::parse(runIn, nullptr, false);
    // -1 matches no gun, so a dump without the run's state fails the check below.
    int gun = -1;
    for (const auto& o : run["objects"])
        if (o.contains("state") && o["state"].contains("GamePlay")) gun = o["state"]["GamePlay"]["gun"].get<int>();
    EXPECT_EQ(gun, 3);
    fs::remove_all(dir);
}

}  // namespace
