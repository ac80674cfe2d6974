// The card draw played by the game's own probe from the command line: the dump shows
// what was paid, the prize counted and the claim code stored and listed.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace {

namespace fs = std::filesystem;

// Runs the built game as a separate process, lets an input script play one draw, and reads the
// result from the JSON dump. The fixed clock and seed decide the prize, so the script and the
// checks have to agree with them. The dump is then compared with itself: the stored code with the
// inventory's list, and the prize counter with the label on the picked card.
TEST(CardDrawCli, AProbeRunPaysPicksClaimsAndItsDumpShowsTheCodeAndTheCounts) {
    ASSERT_TRUE(fs::exists(RV_GAME_EXE)) << RV_GAME_EXE << " is missing: build the railvisor target first";
    // The process id keeps runs at the same time apart. The folder is emptied first because an
    // earlier process may have had the same id.
    const fs::path dir = fs::temp_directory_path() / ("rv-card-draw-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path dump = dir / "dump.json";
    // The script is found from the parent of the asset folder. RV_ASSET_DIR must not end in a
    // slash, or parent_path would only drop the slash.
    const fs::path script = fs::path(RV_ASSET_DIR).parent_path() / "tests" / "rewards" / "card_draw.input";
    const std::string cmd = std::string(RV_GAME_EXE) +
                            " --headless --scene HomeScreen --pref FirstTime=1 --pref IngameCurrency=50000"
                            " --clock 2019-07-20T10:00:00 --seed 3 --frames 480 --log-level warn"
                            " --data-dir " + (dir / "data").string() +
                            " --input " + script.string() + " --dump " + dump.string();
    const int rc = std::system(cmd.c_str());
    // std::system returns a wait status, not an exit code. The exit code can be read only once
    // WIFEXITED has confirmed a normal end.
    ASSERT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 0) << cmd;
    std::ifstream in(dump);
    const nlohmann::json d = nlohmann::json::parse(in);
    const auto& prefs = d.at("prefs");
    EXPECT_EQ(prefs.at("SpinnedTimes"), 1);
    EXPECT_EQ(prefs.at("IngameCurrency"), 48000) << "one draw at the first price";
    EXPECT_EQ(prefs.at("CodeVal"), 1);
    const std::string code = prefs.at("CodeStr_0");
    EXPECT_EQ(code.size(), 24u) << "eight pieces of three";
    // The drawn prize is counted once, and it is the one the picked card shows.
    int counted = 0;
    // A prize that was never won may have no key at all, so each is looked for before it is read.
    // Energy is not in the list and would leave the sum at 0.
    for (const char* k : {"Band", "Poster", "KeyChain", "Cap", "Shirt", "Ticket"})
        if (prefs.contains(k)) counted += prefs.at(k).get<int>();
    EXPECT_EQ(counted, 1);
    // These start as false, so an object that is absent from the dump fails the checks below.
    bool listed = false, inventoryOpen = false;
    std::string label;
    for (const auto& o : d.at("objects")) {
        const std::string path = o.at("path");
        if (path == "/Canvas/RewardsWindow/Inventory/Codes/Code1") listed = o.value("text", "") == code;
        if (path == "/Canvas/RewardsWindow/Inventory") inventoryOpen = o.value("active", false);
        if (path == "/Canvas/RewardsWindow/Board/Cards/Card3/Face/Label") label = o.value("text", "");
    }
    EXPECT_TRUE(listed) << "the inventory lists the new code";
    EXPECT_TRUE(inventoryOpen);
    // The label on a card is not always the name of its counter: "Key chain" is counted under
    // KeyChain and "Tshirt" under Shirt.
    const std::map<std::string, std::string> countOf = {{"Band", "Band"},   {"Poster", "Poster"},
                                                        {"Key chain", "KeyChain"}, {"Cap", "Cap"},
                                                        {"Tshirt", "Shirt"}, {"Ticket", "Ticket"}};
    // This must stop the test, since at() below throws for a label that is not in the map. An
    // energy prize ends here too, so seed 3 has to draw merchandise on this date.
    ASSERT_TRUE(countOf.count(label)) << "the picked card shows merchandise, not \"" << label << "\"";
    EXPECT_EQ(prefs.value(countOf.at(label), 0), 1);
    // Reached only when no assertion stopped the test, so after such a stop the dump stays on disk
    // to be looked at.
    fs::remove_all(dir);
}

}  // namespace
