// The cache of made pictures and sounds: what comes back is what was made, a bad file is
// made afresh with one log line, an unwritable folder still gives every picture, and a
// later start takes what an earlier one left.
#include "frontend/media_cache.h"
#include "frontend/mixer.h"
#include "frontend/picture_preload.h"
#include "platform/core/log.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A folder of its own under the system's temporary one, gone with the test.
class CacheDir {
public:
    CacheDir() : path_(fs::temp_directory_path() / ("railvisor-cache-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++))) {
        fs::remove_all(path_);
    }
    ~CacheDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    static inline int counter_ = 0;
    fs::path path_;
};

std::shared_ptr<const fe::MediaCache> Cache(const fs::path& dir, std::uint64_t version = 7) {
    return std::make_shared<const fe::MediaCache>(dir, version);
}

std::vector<std::uint8_t> Bytes(const fs::path& f) {
    std::ifstream in(f, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}
void Put(const fs::path& f, const std::vector<std::uint8_t>& b) {
    std::ofstream out(f, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

TEST(MediaCache, PicturesAndSoundsComeBackByteForByte) {
    const CacheDir dir;
    const auto cache = Cache(dir.path());
    // Odd names are spelled out in the file name, never taken as a path.
    for (const std::string name : {"helmet_normal", "cloud_1", "ui_button", "../escape", "no such picture"}) {
        const fe::PictureLevels made = fe::MipChain(fe::GeneratePicture(name));
        ASSERT_TRUE(cache->StorePicture(name, made)) << name;
        EXPECT_TRUE(cache->HasPicture(name)) << name;
        const auto back = cache->LoadPicture(name);
        ASSERT_TRUE(back) << name;
        ASSERT_EQ(back->size(), made.size()) << name;
        for (std::size_t l = 0; l < made.size(); ++l) {
            EXPECT_EQ((*back)[l].width, made[l].width) << name << " level " << l;
            EXPECT_EQ((*back)[l].height, made[l].height) << name << " level " << l;
            EXPECT_EQ((*back)[l].rgba, made[l].rgba) << name << " level " << l;
        }
        EXPECT_TRUE(fs::is_regular_file(cache->PathOf(true, name))) << name;
        EXPECT_EQ(cache->PathOf(true, name).parent_path(), dir.path() / "pictures") << name;
    }
    EXPECT_FALSE(fs::exists(dir.path() / "escape.pic"));
    for (const std::string name : {"gunshot_0", "rotor"}) {
        const fe::Sound made = fe::GenerateSound(name);
        ASSERT_TRUE(cache->StoreSound(name, made)) << name;
        const auto back = cache->LoadSound(name);
        ASSERT_TRUE(back) << name;
        EXPECT_EQ(back->sampleRate, made.sampleRate) << name;
        EXPECT_EQ(back->samples, made.samples) << name;
    }
    // Nothing but the files themselves is left behind (no temporaries).
    for (const auto& e : fs::recursive_directory_iterator(dir.path())) {
        if (e.is_regular_file()) {
            EXPECT_NE(e.path().extension(), ".tmp") << e.path();
        }
    }
}

// The game plays sounds as 16-bit samples read from the cache's float ones: what the
// player hears is the made sound to within one 16-bit step.
TEST(MediaCache, AClipFromTheCacheMixesLikeTheMadeSound) {
    const CacheDir dir;
    const auto cache = Cache(dir.path());
    for (const std::string name : {"gunshot_0", "rotor", "energy_gain"}) {
        const fe::Sound made = fe::GenerateSound(name);
        ASSERT_TRUE(cache->StoreSound(name, made)) << name;
        const auto clip = cache->LoadClip(name);
        ASSERT_TRUE(clip) << name;
        EXPECT_EQ(clip->sampleRate, made.sampleRate) << name;
        ASSERT_EQ(clip->samples.size(), made.samples.size()) << name;
        // Played once at its own rate and half volume (below the limiter's knee), the mix
        // is the samples themselves.
        fe::Mixer m(made.sampleRate);
        m.Apply({.op = fe::MixCommand::Op::OneShot, .source = {1, 1},
                 .clip = std::make_shared<const fe::PcmClip>(*clip), .volume = 0.5f});
        std::vector<float> out(made.samples.size());
        m.Mix(out, 1);
        float worst = 0;
        for (std::size_t i = 0; i < out.size(); ++i) worst = std::max(worst, std::abs(out[i] - 0.5f * made.samples[i]));
        EXPECT_LE(worst, 0.5f / fe::kPcmScale) << name;
    }
}

TEST(MediaCache, SamplesRoundToTheNearest16BitStep) {
    struct Case {
        float in;
        std::int16_t out;
    };
    const Case cases[] = {
        {0.0f, 0},           {0.25f, 8192},     {-0.25f, -8192},   {1.4f / 32768.0f, 1}, {1.6f / 32768.0f, 2},
        {1.0f, 32767},       {-1.0f, -32768},   {3.0f, 32767},     {-3.0f, -32768},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(fe::ToPcm(c.in), c.out) << c.in;
}

TEST(MediaCache, LevelsHalveDownToOnePixel) {
    struct Case {
        int w, h;
        std::vector<std::pair<int, int>> sizes;
    };
    const Case cases[] = {
        {4, 4, {{4, 4}, {2, 2}, {1, 1}}},
        {5, 2, {{5, 2}, {2, 1}, {1, 1}}},
        {1, 3, {{1, 3}, {1, 1}}},
        {1, 1, {{1, 1}}},
    };
    for (const Case& c : cases) {
        fe::Image img{c.w, c.h, std::vector<std::uint8_t>(static_cast<std::size_t>(c.w * c.h * 4), 200)};
        const fe::PictureLevels levels = fe::MipChain(img);
        ASSERT_EQ(levels.size(), c.sizes.size()) << c.w << "x" << c.h;
        for (std::size_t i = 0; i < levels.size(); ++i) {
            EXPECT_EQ(levels[i].width, c.sizes[i].first);
            EXPECT_EQ(levels[i].height, c.sizes[i].second);
            EXPECT_EQ(levels[i].rgba, std::vector<std::uint8_t>(levels[i].rgba.size(), 200));  // a flat picture stays flat
        }
    }
    // Four pixels make their average.
    const fe::Image quad{2, 2, {0, 0, 0, 0, 255, 255, 255, 255, 100, 0, 0, 255, 0, 100, 0, 255}};
    EXPECT_EQ(fe::MipChain(quad).at(1).rgba, (std::vector<std::uint8_t>{89, 89, 64, 191}));
    EXPECT_TRUE(fe::MipChain(fe::Image{}).empty());
}

TEST(MediaCache, ABadFileIsMadeAfreshWithOneLogLine) {
    const std::string name = "ui_button";
    const fe::Image want = fe::GeneratePicture(name);
    struct Case {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&)> spoil;
        bool logged;  // a stale file (another build's) is expected and not worth a line
    };
    const Case cases[] = {
        {"cut short", [](auto& b) { b.resize(b.size() / 2); }, true},
        {"a byte changed", [](auto& b) { b[b.size() - 7] ^= 0x40; }, true},
        {"empty", [](auto& b) { b.clear(); }, true},
        {"not ours", [](auto& b) { b.assign(100, 'x'); }, true},
        {"a byte more", [](auto& b) { b.push_back(0); }, true},
        {"its sizes changed", [&](auto& b) { b[40 + name.size()] = 0xff; }, true},
        {"another build's", [](auto& b) { b[8] ^= 1; }, false},
    };
    for (const Case& c : cases) {
        const CacheDir dir;
        const auto cache = Cache(dir.path());
        ASSERT_TRUE(cache->StorePicture(name, fe::MipChain(want)));
        const fs::path file = cache->PathOf(true, name);
        std::vector<std::uint8_t> bytes = Bytes(file);
        c.spoil(bytes);
        Put(file, bytes);

        plat::log::Capture log;
        EXPECT_FALSE(cache->LoadPicture(name)) << c.what;
        const auto prep = fe::PreparePictures({name}, cache);
        const fe::PictureLevels got = prep->Take(name);
        ASSERT_FALSE(got.empty()) << c.what;
        EXPECT_EQ(got[0].rgba, want.rgba) << c.what;
        EXPECT_EQ(log.Count("[media]"), c.logged ? 1 : 0) << c.what << "\n" << log.text();
        // ... and the file is good again for the next start.
        prep->WaitIdle();
        const auto again = Cache(dir.path())->LoadPicture(name);
        ASSERT_TRUE(again) << c.what;
        EXPECT_EQ(again->at(0).rgba, want.rgba) << c.what;
    }
}

// Something that is not a file where a cached one would be is passed over (and never
// waited on), and the picture is made as if there were no cache.
TEST(MediaCache, APipeOrFolderInAFilesPlaceIsPassedOver) {
    const std::string name = "ui_button";
    for (const bool pipe : {true, false}) {
        const CacheDir dir;
        const auto cache = Cache(dir.path());
        const fs::path file = cache->PathOf(true, name);
        fs::create_directories(file.parent_path());
        if (pipe)
            ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
        else
            fs::create_directories(file);
        EXPECT_FALSE(cache->HasPicture(name));
        EXPECT_FALSE(cache->LoadPicture(name));
        const auto prep = fe::PreparePictures({name}, cache);
        EXPECT_EQ(prep->Take(name).at(0).rgba, fe::GeneratePicture(name).rgba) << (pipe ? "pipe" : "folder");
        prep->WaitIdle();
    }
}

TEST(MediaCache, ASecondStartTakesWhatTheFirstLeft) {
    const CacheDir dir;
    const std::vector<std::string> names = {"cloud_1", "helmet_idle", "crosshair"};
    {
        const auto first = fe::PreparePictures(names, Cache(dir.path()));
        first->WaitIdle();
    }
    const auto cache = Cache(dir.path());
    for (const std::string& n : names) EXPECT_TRUE(cache->HasPicture(n)) << n;
    // A picture the cache holds is loaded, not drawn again: a stand-in put there by hand
    // is what the next start hands out.
    const fe::PictureLevels standIn = fe::MipChain(fe::Image{2, 2, std::vector<std::uint8_t>(16, 9)});
    ASSERT_TRUE(cache->StorePicture("crosshair", standIn));
    const auto second = fe::PreparePictures(names, cache);
    EXPECT_EQ(second->Take("crosshair").at(0).rgba, standIn[0].rgba);
    EXPECT_EQ(second->Take("cloud_1").at(0).rgba, fe::GeneratePicture("cloud_1").rgba);
    // Sounds the same way.
    {
        const auto sounds = fe::PrepareSounds({"ui_click", "rotor"}, cache);
        sounds->WaitIdle();
        EXPECT_TRUE(cache->HasSound("rotor"));
        EXPECT_EQ(sounds->Take("rotor").samples, fe::ToPcm(fe::GenerateSound("rotor")).samples);
    }
    // A different build does not trust it.
    const auto rebuilt = fe::PreparePictures(names, Cache(dir.path(), 8));
    EXPECT_EQ(rebuilt->Take("crosshair").at(0).rgba, fe::GeneratePicture("crosshair").rgba);
}

TEST(MediaCache, AnUnwritableFolderStillGivesEveryPictureAndSaysSoOnce) {
    const CacheDir dir;
    fs::create_directories(dir.path());
    const fs::path blocker = dir.path() / "a file";
    Put(blocker, {1, 2, 3});
    const std::vector<std::string> names = {"cloud_1", "cloud_2", "ui_button"};
    for (const fs::path& where : {blocker / "railvisor", fs::path()}) {
        plat::log::Capture log;
        const auto cache = Cache(where);
        const auto prep = fe::PreparePictures(names, cache);
        prep->WaitIdle();  // made and kept in memory, since the cache took none
        for (const std::string& n : names) EXPECT_EQ(prep->Take(n).at(0).rgba, fe::GeneratePicture(n).rgba) << n;
        EXPECT_FALSE(cache->writable());
        // No folder at all is the player's choice of setup, not a failure.
        EXPECT_EQ(log.Count("warn [media]"), where.empty() ? 0 : 1) << log.text();
    }
    EXPECT_FALSE(Cache(blocker / "railvisor")->StoreSound("rotor", fe::GenerateSound("rotor")));
}

TEST(MediaCache, TheFolderFollowsTheXdgRules) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* want;
    };
    const Case cases[] = {
        {"/x/cache", "/home/p", "/x/cache/railvisor"},
        {"relative", "/home/p", "/home/p/.cache/railvisor"},
        {"", "/home/p", "/home/p/.cache/railvisor"},
        {nullptr, "/home/p", "/home/p/.cache/railvisor"},
        {nullptr, nullptr, ""},
        {nullptr, "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fe::MediaCache::DefaultDir(c.xdg, c.home), fs::path(c.want)) << (c.xdg ? c.xdg : "(none)");
}

}  // namespace

// The list of names kept for the next start: back as stored, and empty (never a guess)
// when missing, of another build, damaged or not a file.
TEST(MediaCache, ANameListComesBackOnlyWhenWhole) {
    struct Case {
        const char* what;
        std::function<void(const fs::path& file)> spoil;
        std::vector<std::string> expected;
    } cases[] = {
        {"as stored", [](const fs::path&) {}, {"helmet", "sky/dusk", "a b"}},
        {"never stored", [](const fs::path& f) { fs::remove(f); }, {}},
        {"another build's", [](const fs::path& f) { Put(f, {'0', '0', '\n', 'x', '\n'}); }, {}},
        {"cut short mid-name",
         [](const fs::path& f) {
             auto b = Bytes(f);
             b.resize(b.size() - 2);
             Put(f, b);
         },
         {"helmet", "sky/dusk"}},
        {"a folder in its place",
         [](const fs::path& f) {
             fs::remove(f);
             fs::create_directory(f);
         },
         {}},
        {"a pipe in its place",
         [](const fs::path& f) {
             fs::remove(f);
             ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0);
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CacheDir dir;
        const auto cache = Cache(dir.path());
        ASSERT_TRUE(cache->StoreNames("first", {"helmet", "", "sky/dusk", "a b", "two\nlines"}));
        const fs::path file = dir.path() / "lists" / "first.txt";
        ASSERT_TRUE(fs::exists(file));
        c.spoil(file);
        EXPECT_EQ(cache->LoadNames("first"), c.expected);
    }
    CacheDir none;
    EXPECT_TRUE(fe::MediaCache({}, 7).LoadNames("first").empty());
    EXPECT_FALSE(fe::MediaCache({}, 7).StoreNames("first", {"helmet"}));
    // Stored by another build: that build's list only.
    const auto older = Cache(none.path(), 6);
    ASSERT_TRUE(older->StoreNames("first", {"old"}));
    EXPECT_TRUE(Cache(none.path(), 7)->LoadNames("first").empty());
    // A list too long keeps its first names.
    std::vector<std::string> many;
    for (int i = 0; i < 300; ++i) many.push_back("picture_" + std::to_string(i));
    ASSERT_TRUE(older->StoreNames("many", many));
    many.resize(fe::MediaCache::kMaxNames);
    EXPECT_EQ(older->LoadNames("many"), many);
}
