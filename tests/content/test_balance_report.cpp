// The balance tool's report as a designer opens it: the page, the plots it shows, and the
// data files that stay when there is nothing to draw with.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <png.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Output {
    int status = -1;
    std::string out, err;
};

std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

int Count(const std::string& text, const std::string& needle) {
    int n = 0;
    for (auto at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
    return n;
}

class BalanceReport : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("rv-balance-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    Output Balance(const std::string& args, const std::string& env = "") {
        const fs::path err = dir / "stderr.txt";
        const std::string cmd = env + " " + RV_BALANCE_EXE + " " + args + " 2>" + err.string();
        Output o;
        FILE* p = popen(cmd.c_str(), "r");
        if (!p) return o;
        char buf[4096];
        while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) o.out.append(buf, n);
        const int rc = pclose(p);
        o.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
        o.err = Slurp(err);
        return o;
    }
};

struct Picture {
    int width = 0, height = 0;
    std::set<std::uint32_t> colours;  // distinct RGBA values, capped
};

std::optional<Picture> ReadPicture(const fs::path& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
    image.format = PNG_FORMAT_RGBA;
    std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    Picture pic{static_cast<int>(image.width), static_cast<int>(image.height), {}};
    for (std::size_t i = 0; i + 3 < pixels.size() && pic.colours.size() < 64; i += 4)
        pic.colours.insert(static_cast<std::uint32_t>(pixels[i]) << 24 |
                           static_cast<std::uint32_t>(pixels[i + 1]) << 16 |
                           static_cast<std::uint32_t>(pixels[i + 2]) << 8 | pixels[i + 3]);
    return pic;
}

TEST_F(BalanceReport, PageShowsEveryPlotAndEachIsADrawnPicture) {
    // Long enough for the weakest gun's first deaths, so the cause plots have bars.
    const fs::path report = dir / "report";
    const Output o = Balance("--runs 2 --guns 0,5 --max-frames 2400 --report " + report.string());
    ASSERT_EQ(o.status, 0) << o.err;
    // The figures still go to the terminal, and every finished gun says so.
    EXPECT_NE(o.out.find("deadliest sets"), std::string::npos) << o.out;
    EXPECT_EQ(Count(o.err, "guns done)"), 2) << o.err;
    EXPECT_NE(o.err.find("gun 0: 2 runs in"), std::string::npos) << o.err;

    const std::string page = Slurp(report / "index.html");
    ASSERT_FALSE(page.empty()) << "no index.html; stderr: " << o.err;
    std::set<std::string> images;
    const std::regex img(R"re(<img src="([^"]+)")re");
    for (auto it = std::sregex_iterator(page.begin(), page.end(), img); it != std::sregex_iterator(); ++it)
        images.insert((*it)[1].str());
    const std::set<std::string> expected{"distance.png",   "alive.png",      "causes_by_set.png",
                                         "causes_by_pool.png", "kills_gold.png", "wounds.png"};
    EXPECT_EQ(images, expected);
    for (const std::string& name : images) {
        SCOPED_TRACE(name);
        const auto pic = ReadPicture(report / name);
        ASSERT_TRUE(pic) << "not a readable PNG";
        EXPECT_GE(pic->width, 400);
        EXPECT_GE(pic->height, 300);
        // Axes, text and data on a white ground, not one flat colour.
        EXPECT_GE(pic->colours.size(), 8u);
    }

    // The data behind the plots: every run once, in the table and in the JSON.
    const std::string csv = Slurp(report / "runs.csv");
    EXPECT_EQ(csv.rfind("gun,seed,distance,kills,wounds,gold,end,set,pool\n", 0), 0u) << csv;
    EXPECT_EQ(Count(csv, "\n"), 1 + 4) << csv;
    const auto data = nlohmann::json::parse(Slurp(report / "balance.json"), nullptr, false);
    ASSERT_FALSE(data.is_discarded());
    EXPECT_EQ(data["runs"].size(), 4u);
    EXPECT_EQ(data["guns"].size(), 2u);
    for (const auto& run : data["runs"]) {
        EXPECT_EQ(run["woundsAt"].size(), run["wounds"].get<std::size_t>()) << run.dump();
        // A death names its set and the stage that laid it; a run alive at the limit neither.
        const bool died = run["end"] != "survived";
        EXPECT_EQ(!run["set"].get<std::string>().empty(), died) << run.dump();
        EXPECT_EQ(!run["pool"].get<std::string>().empty(), died) << run.dump();
    }
}

TEST_F(BalanceReport, WithoutAPlotterTheDataIsWrittenAndOneLineSaysSo) {
    const fs::path report = dir / "report";
    const Output o = Balance("--runs 1 --guns 2 --max-frames 60 --report " + report.string(),
                             "RV_PYTHON=" + (dir / "no-python").string());
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(Count(o.err, "no python3 with matplotlib"), 1) << o.err;
    EXPECT_TRUE(fs::exists(report / "balance.json"));
    EXPECT_TRUE(fs::exists(report / "runs.csv"));
    EXPECT_FALSE(fs::exists(report / "index.html"));
}

TEST_F(BalanceReport, AFolderThatCannotBeMadeIsNamedAndFails) {
    std::ofstream(dir / "file") << "x";
    const fs::path report = dir / "file" / "report";
    const Output o = Balance("--runs 1 --guns 2 --max-frames 60 --report " + report.string());
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(Count(o.err, "cannot make the report folder " + report.string()), 1) << o.err;
    // The figures were printed before the report was tried.
    EXPECT_NE(o.out.find("deadliest sets"), std::string::npos) << o.out;
}

}  // namespace
