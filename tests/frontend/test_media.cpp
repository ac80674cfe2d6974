// The game's own pictures and sounds, the mixer that plays them, and the sound output
// with and without a device.
#include "frontend/audio_device.h"
#include "frontend/media.h"
#include "frontend/mixer.h"
#include "platform/core/audio.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Made once per test program: unoptimised builds take a while over the music.
const std::map<std::string, fe::Image>& AllPictures() {
    // The lambda runs on the first call only, so a run filtered down to tests that use no pictures
    // doesn't pay for drawing them. The reference stays valid for the rest of the program, which
    // lets tests hold references to single pictures.
    static const auto all = [] {
        std::map<std::string, fe::Image> m;
        for (const std::string& n : fe::KnownPictures()) m.emplace(n, fe::GeneratePicture(n));
        return m;
    }();
    return all;
}

// Filled on first use and shared, as the pictures are. emplace keeps the first of two equal names,
// so a name listed twice goes unnoticed here; the test of the known lists is what catches it.
const std::map<std::string, fe::Sound>& AllSounds() {
    static const auto all = [] {
        std::map<std::string, fe::Sound> m;
        for (const std::string& n : fe::KnownSounds()) m.emplace(n, fe::GenerateSound(n));
        return m;
    }();
    return all;
}

// Both ends are included: stem "cloud_" with 1 and 4 gives cloud_1 to cloud_4. A last below first
// gives an empty list.
std::vector<std::string> Numbered(const std::string& stem, int first, int last) {
    std::vector<std::string> out;
    for (int i = first; i <= last; ++i) out.push_back(stem + std::to_string(i));
    return out;
}

// Flattens the groups into one set, so a name written twice in the expected lists still counts
// once.
std::set<std::string> Names(std::initializer_list<std::vector<std::string>> groups) {
    std::set<std::string> out;
    for (const auto& g : groups) out.insert(g.begin(), g.end());
    return out;
}

TEST(Media, KnownListsNameEveryAssetTheGameUsesOnce) {
    const std::set<std::string> pictures = Names({
        {"helmet_normal", "helmet_broken", "helmet_idle", "helmet_pointer_left", "helmet_pointer_right", "visor_cracks",
         "targeted_overlay", "crosshair", "kill_indicator", "kill_wheel", "blood_overlay", "speed_lines", "energy_bar",
         "energy_point_on", "energy_point_off", "ui_window", "ui_button", "ui_pause", "ui_2x", "ui_close", "ui_frame",
         "ui_input", "ui_bar", "ui_slider_back", "ui_slider_fill", "ui_slider_handle", "ui_toggle_on", "ui_toggle_off", "card_back",
         "icon_gold", "icon_energy", "lock", "title_logo", "home_background", "soldier", "soldier_kneel",
         "soldier_shield", "cop", "helicopter", "muzzle_flash", "glass_pane", "spark", "target_reticle",
         "enemy_glow", "icon_guns", "icon_cards", "icon_video", "icon_settings", "icon_support",
         "icon_star", "badge_exclaim", "ui_dim", "clip_sky", "clip_city_far", "clip_city_near", "clip_track",
         "clip_rooftop", "clip_rail_below", "clip_wind", "clip_visor_top", "clip_visor_bottom", "clip_glow",
         "clip_logo_mark", "clip_glint", "clip_line", "clip_vignette", "load_backdrop", "load_bar_back",
         "load_bar_fill", "load_bar_head", "ui_skip_arrow", "card_glow", "card_claim", "gift_box", "rewards_slot",
         "rewards_panel", "crosshair_lock", "enemy_glow_locked", "control_tilt", "control_tap", "control_crate",
         "ammo_crate", "overpass", "riot_shield", "cop_car", "road_barrier", "flipper_hoop", "soldier_rifle",
         "face_soldier", "face_cop", "visor", "heli_paint", "heli_canopy", "balcony", "train", "radio",
         "billboard", "pillar"},
        Numbered("blood_splash_", 1, 3), Numbered("cloud_", 1, 4), Numbered("gun_", 0, 17),
        Numbered("gun_item_", 0, 17), Numbered("card_face_", 0, 6), Numbered("poster_", 0, 3),
        Numbered("prize_icon_", 1, 6), Numbered("countdown_ring_", 1, 16),
    });
    const std::set<std::string> sounds = Names({
        {"music_run", "music_menu", "reload", "gun_in", "gun_out", "ammo_pickup", "ui_click", "energy_gain",
         "energy_lost", "glass_break", "explosion", "rotor", "visor_crack", "cop_siren", "countdown_tick", "coin_count",
         "card_flip", "probe_chime", "logo_sting", "title_hit", "intro_flight", "jump_wind"},
        Numbered("gunshot_", 0, 5), Numbered("enemy_death_", 0, 4),
    });
    // A multiset ignores the order of the list but keeps repeats. Since the expected side is built
    // from a set, a name the program lists twice fails here just as a missing or extra one does.
    const auto known = [](const std::vector<std::string>& v) { return std::multiset<std::string>(v.begin(), v.end()); };
    EXPECT_EQ(known(fe::KnownPictures()), std::multiset<std::string>(pictures.begin(), pictures.end()));
    EXPECT_EQ(known(fe::KnownSounds()), std::multiset<std::string>(sounds.begin(), sounds.end()));
}

TEST(Pictures, EveryPictureIsVisibleSmallAndItsOwn) {
    // Keyed by the whole pixel data. When emplace finds the key taken, it hands back the earlier
    // entry, and that gives the failure message the name of the twin.
    std::map<std::vector<std::uint8_t>, std::string> seen;
    for (const auto& [name, img] : AllPictures()) {
        SCOPED_TRACE(name);
        ASSERT_FALSE(img.empty());
        // Four bytes a pixel with no row padding. The alpha loop below and AlphaAt both index by
        // this layout, so a mismatch ends the test here.
        ASSERT_EQ(img.rgba.size(), static_cast<std::size_t>(img.width) * static_cast<std::size_t>(img.height) * 4);
        EXPECT_LE(std::max(img.width, img.height), 512);
        EXPECT_GE(std::min(img.width, img.height), 64);
        std::size_t visible = 0;
        // Alpha is the fourth byte of each pixel, and values up to 16 count as invisible. More
        // than one pixel in a hundred has to pass: a 64x64 picture has 4096 pixels, the limit
        // comes to 40, so it needs at least 41.
        for (std::size_t i = 3; i < img.rgba.size(); i += 4) visible += img.rgba[i] > 16 ? 1 : 0;
        EXPECT_GT(visible, img.rgba.size() / 4 / 100) << "almost fully transparent";
        const auto [it, fresh] = seen.emplace(img.rgba, name);
        EXPECT_TRUE(fresh) << "same pixels as " << it->second;
    }
}

TEST(Pictures, TheSameNameDrawsTheSamePicture) {
    for (const auto& [name, img] : AllPictures()) {
        // Drawn a second time and compared with the shared copy, so randomness without a fixed
        // seed, or state left behind by other pictures, would show up as a difference.
        const fe::Image again = fe::GeneratePicture(name);
        EXPECT_TRUE(again.width == img.width && again.height == img.height && again.rgba == img.rgba) << name;
    }
}

// Rows run one after another, four bytes a pixel, alpha last: in a picture 10 wide, x 2 and y 1
// give (10 + 2) * 4 + 3 = byte 51. Nothing checks the range, so callers must keep x and y inside
// the picture.
std::uint8_t AlphaAt(const fe::Image& img, int x, int y) {
    return img.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(img.width) + static_cast<std::size_t>(x)) * 4 + 3];
}

// Pictures cut in nine stretch their middle: between the borders every column must be the
// same, or a wider slot smears whatever was drawn there.
TEST(Pictures, SlicedPanelsAreTheSameAlongTheirMiddle) {
    struct Case {
        const char* name;
        int border;  // pixels kept from each side
    };
    for (const Case c : {Case{"rewards_slot", 16}, Case{"rewards_panel", 40}}) {
        SCOPED_TRACE(c.name);
        const fe::Image& img = AllPictures().at(c.name);
        // Without a middle the loop below would have nothing to compare and would pass without
        // testing anything.
        ASSERT_GT(img.width, 2 * c.border);
        // Collects all four channels of one column from top to bottom, so a change in colour
        // counts as much as one in alpha.
        const auto column = [&](int x) {
            std::vector<std::uint8_t> out;
            for (int y = 0; y < img.height; ++y)
                for (int k = 0; k < 4; ++k)
                    out.push_back(img.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(img.width) + static_cast<std::size_t>(x)) * 4 + static_cast<std::size_t>(k)]);
            return out;
        };
        const auto first = column(c.border);
        // The first middle column is the pattern for the rest: with a width of 100 and a border of
        // 16, columns 17 to 83 must equal column 16. The first mismatch ends the test, which
        // avoids one failure line per column.
        for (int x = c.border + 1; x < img.width - c.border; ++x) ASSERT_EQ(column(x), first) << "column " << x;
        // Dark and nearly solid in the middle, so list text reads on it.
        EXPECT_GT(AlphaAt(img, img.width / 2, img.height / 2), 230);
        EXPECT_EQ(AlphaAt(img, 0, 0), 0);  // rounded corners
    }
}

// The glow goes behind the picked card: the card's size plus an even margin, clear where
// the card covers it, lit just outside the card's edge.
TEST(Pictures, TheCardGlowFramesACard) {
    const fe::Image& card = AllPictures().at("card_face_0");
    const fe::Image& glow = AllPictures().at("card_glow");
    // Whole-number division drops an odd pixel, and the two checks below bring that to light: a
    // difference of 33 gives a margin of 16, and 2 * 16 is not 33. The height is held to the same
    // margin as the width.
    const int margin = (glow.width - card.width) / 2;
    ASSERT_GT(margin, 0);
    EXPECT_EQ(glow.width - card.width, 2 * margin);
    EXPECT_EQ(glow.height - card.height, 2 * margin);
    // The check starts 24 pixels inside the card's rectangle, so the glow is free to reach a
    // little way under the card's rim.
    for (int y = margin + 24; y < margin + card.height - 24; ++y)
        for (int x = margin + 24; x < margin + card.width - 24; ++x) ASSERT_EQ(AlphaAt(glow, x, y), 0) << x << "," << y;
    // In the glow's own coordinates this is 2 pixels outside the drawn card: with a margin of 20,
    // the card's edge lies at 28 and the sample at 26. The four points below are the middles of
    // the left, right, top and bottom sides.
    const int edge = margin + 8 - 2;  // cards are drawn 8 pixels in from their sides
    for (auto [x, y] : {std::pair{edge, glow.height / 2}, std::pair{glow.width - 1 - edge, glow.height / 2},
                        std::pair{glow.width / 2, edge}, std::pair{glow.width / 2, glow.height - 1 - edge}})
        EXPECT_GT(AlphaAt(glow, x, y), 128) << x << "," << y;
}

// Icons that sit on the window's own panels: nothing drawn into their corners.
TEST(Pictures, RewardIconsStandOnTransparentCorners) {
    for (const char* name : {"gift_box", "prize_icon_1", "prize_icon_2", "prize_icon_3", "prize_icon_4", "prize_icon_5", "prize_icon_6"}) {
        const fe::Image& img = AllPictures().at(name);
        for (auto [x, y] : {std::pair{0, 0}, std::pair{img.width - 1, 0}, std::pair{0, img.height - 1}, std::pair{img.width - 1, img.height - 1}})
            EXPECT_EQ(AlphaAt(img, x, y), 0) << name << " at " << x << "," << y;
    }
}

TEST(Sounds, EverySoundIsAudibleCleanAndItsOwn) {
    std::map<std::vector<float>, std::string> seen;
    for (const auto& [name, s] : AllSounds()) {
        SCOPED_TRACE(name);
        ASSERT_FALSE(s.empty());
        EXPECT_EQ(s.sampleRate, 44100);
        float peak = 0;
        // Needs its own flag because std::max keeps the old peak when it is compared with a NaN,
        // so the peak checks alone would let one through. Gathering both values in the loop also
        // leaves one check per sound instead of one per sample.
        bool finite = true;
        for (float v : s.samples) {
            finite = finite && std::isfinite(v);
            peak = std::max(peak, std::abs(v));
        }
        EXPECT_TRUE(finite);
        EXPECT_LE(peak, 1.0f);
        EXPECT_GT(peak, 0.1f);
        const auto [it, fresh] = seen.emplace(s.samples, name);
        EXPECT_TRUE(fresh) << "same samples as " << it->second;
    }
}

TEST(Sounds, TheSameNamePlaysTheSameSamples) {
    // These four are effects; the music is left out because making it again is slow. The samples
    // must match exactly, not just closely.
    for (const char* name : {"gunshot_2", "glass_break", "enemy_death_3", "rotor"})
        EXPECT_EQ(fe::GenerateSound(name).samples, AllSounds().at(name).samples) << name;
}

// Loops restart without a click: they begin at silence and the jump from the last sample
// back to the first is no bigger than the sound's ordinary steps.
TEST(Sounds, LoopsJoinCleanly) {
    struct Loop {
        const char* name;
        float seconds;
    };
    for (const Loop& l : {Loop{"music_run", 48}, Loop{"music_menu", 32}, Loop{"rotor", 2}, Loop{"cop_siren", 4}}) {
        SCOPED_TRACE(l.name);
        const std::vector<float>& s = AllSounds().at(l.name).samples;
        // The tolerance of 0.01 seconds is 441 samples.
        EXPECT_NEAR(static_cast<float>(s.size()) / 44100.0f, l.seconds, 0.01f);
        std::vector<float> steps;
        for (std::size_t i = 1; i < s.size(); ++i) steps.push_back(std::abs(s[i] - s[i - 1]));
        // Moves the 99th percentile step into its place without sorting the rest, and the next
        // line reads it from there. Taking the percentile and not the largest step means that one
        // click inside the sound can't excuse an equally large jump at the join.
        std::nth_element(steps.begin(), steps.begin() + static_cast<long>(steps.size() * 99 / 100), steps.end());
        const float usualStep = steps[steps.size() * 99 / 100];
        EXPECT_LT(std::abs(s.front()), 0.01f);
        EXPECT_LE(std::abs(s.back() - s.front()), usualStep);
    }
    // Music must also end at silence. The rotor and the siren only have to meet their own start
    // without a jump.
    for (const char* music : {"music_run", "music_menu"}) EXPECT_LT(std::abs(AllSounds().at(music).samples.back()), 0.01f) << music;
}

TEST(Media, UnknownNamesGiveAPlaceholderAndOneLogLineEach) {
    // The second round asks for the same two names again, so a count of 1 shows both that the
    // warning is given and that it isn't repeated.
    plat::log::Capture log;
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(fe::GeneratePicture("no_such_picture").empty());
        const fe::Sound blip = fe::GenerateSound("no_such_sound");
        EXPECT_FALSE(blip.empty());
        // A placeholder sound lasts less than half a second, 22050 samples.
        EXPECT_LT(blip.samples.size(), 44100u / 2);
    }
    EXPECT_EQ(log.Count("no_such_picture"), 1);
    EXPECT_EQ(log.Count("no_such_sound"), 1);
}

// ---------------------------------------------------------------- the mixer

using Op = fe::MixCommand::Op;
constexpr int kRate = 44100;
constexpr fe::SourceKey kA{1, 1}, kB{2, 1};

// Clips are played as 16-bit samples: levels come back within one step of what was asked.
constexpr float kStep = 1.0f / fe::kPcmScale;
// The clip is made at kRate, so a mixer running at kRate with pitch 1 uses one sample per frame
// and tests can count frames and samples alike.
std::shared_ptr<const fe::PcmClip> Clip(std::vector<float> samples) {
    return std::make_shared<const fe::PcmClip>(fe::ToPcm(fe::Sound{kRate, std::move(samples)}));
}
std::shared_ptr<const fe::PcmClip> Flat(std::size_t n, float level) { return Clip(std::vector<float>(n, level)); }

// Mixes one channel. The filler of -9 is far outside the sound range, so a frame that Mix leaves
// alone, or adds to instead of overwriting, stands out. Each call moves the voices on, which is
// why some tests call this just to let time pass.
std::vector<float> Mixed(fe::Mixer& m, std::size_t frames) {
    std::vector<float> out(frames, -9.0f);
    m.Mix(out, 1);
    return out;
}

// Counts frames that are not exactly zero, so it relies on silence being mixed as true zeros, not
// as very small values.
std::size_t Sounding(const std::vector<float>& v) {
    return static_cast<std::size_t>(std::count_if(v.begin(), v.end(), [](float x) { return x != 0.0f; }));
}

TEST(Mixer, OneShotsOverlapAndAdd) {
    fe::Mixer m(kRate);
    m.Apply({.op = Op::OneShot, .source = kA, .clip = Flat(100, 0.25f)});
    const auto first = Mixed(m, 50);
    m.Apply({.op = Op::OneShot, .source = kA, .clip = Flat(100, 0.25f)});
    // The first clip has 50 of its 100 frames left when the second starts: frames 0 to 49 hold
    // both, 50 to 99 only the second, and from 100 on there is silence. The very first frame
    // already has the full level, so a new voice starts without a fade.
    const auto second = Mixed(m, 120);
    EXPECT_FLOAT_EQ(first[0], 0.25f);
    EXPECT_FLOAT_EQ(second[0], 0.5f);    // both
    EXPECT_FLOAT_EQ(second[49], 0.5f);
    EXPECT_FLOAT_EQ(second[50], 0.25f);  // the first has ended
    EXPECT_FLOAT_EQ(second[110], 0.0f);
    EXPECT_EQ(m.voiceCount(), 0);
}

TEST(Mixer, ALoopWrapsToItsStart) {
    std::vector<float> ramp(100);
    for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<float>(i) / 200.0f;
    fe::Mixer m(kRate);
    m.Apply({.op = Op::Play, .source = kA, .clip = Clip(ramp), .loop = true});
    const auto out = Mixed(m, 350);
    // Frames 99, 100 and 101 straddle the first wrap. Frame 250 is in the third round and must
    // equal ramp[50], which is 0.25.
    for (std::size_t f : {0u, 99u, 100u, 101u, 250u, 349u}) EXPECT_NEAR(out[f], ramp[f % 100], kStep) << f;
    EXPECT_EQ(m.voiceCount(), 1);
}

TEST(Mixer, PitchChangesSpeed) {
    struct Case {
        float pitch;
        std::size_t frames;
    };
    for (const Case c : {Case{1.0f, 1000}, Case{2.0f, 500}, Case{0.5f, 2000}}) {
        fe::Mixer m(kRate);
        m.Apply({.op = Op::OneShot, .source = kA, .clip = Flat(1000, 0.5f), .pitch = c.pitch});
        // 4000 frames are enough for the slowest case: 1000 samples at pitch 0.5 last 2000 frames,
        // at pitch 2 only 500.
        EXPECT_EQ(Sounding(Mixed(m, 4000)), c.frames) << "pitch " << c.pitch;
    }
}

TEST(Mixer, PitchFollowsTheClipsOwnRate) {
    fe::Mixer m(2 * kRate);  // a device running at twice the clip's rate
    m.Apply({.op = Op::OneShot, .source = kA, .clip = Flat(1000, 0.5f)});
    // At twice the clip's rate each output frame moves half a sample on, so 1000 samples fill 2000
    // frames and the sound keeps its length in seconds.
    EXPECT_EQ(Sounding(Mixed(m, 4000)), 2000u);
}

TEST(Mixer, VolumeAndMasterScaleTheMix) {
    struct Case {
        float volume, scale, master, level;
    };
    // The expected level is 0.4 times volume, scale and master: in the fourth case 0.4 * 0.5 * 0.5
    // * 0.5 = 0.05. The last frame is the one compared, so a level that glides has had time to
    // settle.
    for (const Case c : {Case{1, 1, 1, 0.4f}, Case{0.5f, 1, 1, 0.2f}, Case{1, 0.25f, 1, 0.1f}, Case{0.5f, 0.5f, 0.5f, 0.05f}, Case{0, 1, 1, 0}}) {
        fe::Mixer m(kRate);
        m.SetMasterVolume(c.master);
        m.Apply({.op = Op::Play, .source = kA, .clip = Flat(8000, 0.4f), .volume = c.volume, .scale = c.scale, .loop = true});
        const auto out = Mixed(m, 4000);
        EXPECT_NEAR(out.back(), c.level, kStep) << c.volume << " " << c.scale << " " << c.master;
    }
}

// The player's music and effects levels each reach their own voices only, under the master.
TEST(Mixer, EachBusScalesItsOwnVoices) {
    struct Case {
        float music, effects, master, level;
    };
    // The two voices have different levels, so the sum tells which bus was silenced: 0.2 means
    // only effects are left, 0.1 only music. With everything at half, (0.05 + 0.1) * 0.5 = 0.075.
    for (const Case c : {Case{1, 1, 1, 0.3f}, Case{0, 1, 1, 0.2f}, Case{1, 0, 1, 0.1f}, Case{0.5f, 0.5f, 0.5f, 0.075f},
                         Case{0, 0, 1, 0}}) {
        fe::Mixer m(kRate);
        m.SetMasterVolume(c.master);
        m.SetBusVolume(fe::MixBus::Music, c.music);
        m.SetBusVolume(fe::MixBus::Effects, c.effects);
        m.Apply({.op = Op::Play, .source = kA, .clip = Flat(8000, 0.1f), .loop = true, .bus = fe::MixBus::Music});
        m.Apply({.op = Op::Play, .source = kB, .clip = Flat(8000, 0.2f), .loop = true, .bus = fe::MixBus::Effects});
        const auto out = Mixed(m, 4000);
        EXPECT_NEAR(out.back(), c.level, kStep) << c.music << " " << c.effects << " " << c.master;
        EXPECT_EQ(m.voiceCount(), 2) << "a silenced bus keeps its voices going";
    }
    // The bus is chosen from the clip's name, so a name sorted wrongly would follow the wrong
    // volume setting.
    EXPECT_EQ(fe::AudioDevice::BusOf("music_menu"), fe::MixBus::Music);
    EXPECT_EQ(fe::AudioDevice::BusOf("music_run"), fe::MixBus::Music);
    EXPECT_EQ(fe::AudioDevice::BusOf("gunshot_1"), fe::MixBus::Effects);
}

TEST(Mixer, VolumeChangesGlideInsteadOfJumping) {
    fe::Mixer m(kRate);
    m.Apply({.op = Op::Play, .source = kA, .clip = Flat(100, 0.5f), .loop = true});
    Mixed(m, 10);
    // An update carries no clip; the voice that is playing keeps its own and only takes new
    // settings. The level heads from 0.5 to 0.5 * 0.2 = 0.1, and at no more than 0.01 a frame that
    // takes at least 40 frames.
    m.Apply({.op = Op::Update, .source = kA, .volume = 0.2f, .loop = true});
    const auto out = Mixed(m, 2000);
    EXPECT_GT(out[0], 0.4f);
    EXPECT_NEAR(out.back(), 0.1f, kStep);
    for (std::size_t i = 1; i < out.size(); ++i) ASSERT_LE(std::abs(out[i] - out[i - 1]), 0.01f) << i;
}

TEST(Mixer, PauseSilencesAndResumeCarriesOn) {
    std::vector<float> ramp(10000);
    // Starts at 0.1 so that no frame of the ramp is zero and any silence comes from the pause.
    // Each frame adds 1/20000, which makes the mixed level show the position in the clip.
    for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = 0.1f + static_cast<float>(i) / 20000.0f;
    fe::Mixer m(kRate);
    m.Apply({.op = Op::Play, .source = kA, .clip = Clip(ramp), .loop = true});
    m.Apply({.op = Op::OneShot, .source = kA, .clip = Flat(10000, 0.1f)});
    const float before = Mixed(m, 1000).back();
    m.Apply({.op = Op::Pause, .source = kA});
    Mixed(m, 1000);  // fades out
    // Pausing reaches the source's loop and its one-shot together. Both stay in the voice count,
    // since they are held and not ended.
    EXPECT_EQ(Sounding(Mixed(m, 1000)), 0u);
    EXPECT_EQ(m.voiceCount(), 2);
    m.Apply({.op = Op::Resume, .source = kA});
    // The fade is taken as 265 frames, about 6 ms, so the ramp should be 1265 frames, or 0.063,
    // above its level before the pause. A restart from the top would land back on the old level,
    // and running on through the pause would add 0.15; both are far outside the tolerance of
    // 0.005, or 100 frames.
    const auto after = Mixed(m, 1000);
    // Picks up where it stopped (having moved on only while fading), not from the top.
    EXPECT_NEAR(after.back(), before + (265.0f + 1000.0f) / 20000.0f, 0.005f);
}

TEST(Mixer, PlayReplacesStopFadesReleaseLetsOneShotsFinish) {
    fe::Mixer m(kRate);
    m.Apply({.op = Op::Play, .source = kA, .clip = Flat(100, 0.2f), .loop = true});
    // Play on a source that already plays takes the place of the old loop: the level settles at
    // 0.3, not 0.5. The 1000 frames give the old voice time to leave the count.
    m.Apply({.op = Op::Play, .source = kA, .clip = Flat(100, 0.3f), .loop = true});
    EXPECT_NEAR(Mixed(m, 1000).back(), 0.3f, kStep);
    EXPECT_EQ(m.voiceCount(), 1);

    m.Apply({.op = Op::Play, .source = kB, .clip = Flat(100, 0.1f), .loop = true});
    m.Apply({.op = Op::Stop, .source = kA});
    EXPECT_NEAR(Mixed(m, 1000).back(), 0.1f, kStep);  // only B is left

    // Long enough to outlast the 1000 frames mixed below, so the one voice counted at the end can
    // only be this one-shot.
    m.Apply({.op = Op::OneShot, .source = kB, .clip = Flat(20000, 0.05f)});
    m.Apply({.op = Op::Release, .source = kB});
    EXPECT_NEAR(Mixed(m, 1000).back(), 0.05f, kStep);  // B's loop is gone, its one-shot plays on
    EXPECT_EQ(m.voiceCount(), 1);
}

TEST(Mixer, EveryChannelCarriesTheMixAndLoudSumsStayInRange) {
    fe::Mixer m(kRate);
    // Eight voices of 0.9 add up to 7.2. The mix has to bring that down to at most 1 and still
    // keep it above 0.9, so neither overshooting nor ducking the whole mix would pass.
    for (std::uint32_t i = 0; i < 8; ++i) m.Apply({.op = Op::OneShot, .source = {i + 1, 1}, .clip = Flat(500, 0.9f)});
    // Channels are interleaved: frame f sits at 2 * f and 2 * f + 1. The clips last 500 frames, so
    // none ends within these 400.
    std::vector<float> out(2 * 400);
    m.Mix(out, 2);
    for (std::size_t f = 0; f < 400; ++f) {
        ASSERT_EQ(out[2 * f], out[2 * f + 1]);
        ASSERT_LE(std::abs(out[2 * f]), 1.0f);
        ASSERT_GT(out[2 * f], 0.9f);
    }
}

// ---------------------------------------------------------------- the sound output

struct Speaker {
    // Declared before the scene because the scene is built with it; members are destroyed in
    // reverse order, so the context also outlives the scene.
    plat::Context ctx;
    plat::Scene scene{"audio", ctx};
    plat::AudioSource* source = nullptr;
    // The context keeps only the address of the output, so the output must outlive this object.
    // The tests declare the device first for that reason.
    explicit Speaker(plat::AudioOut& out) {
        ctx.audio = &out;
        source = &scene.CreateObject("speaker").AddComponent<plat::AudioSource>();
        source->clip = {"ui_click", 0.07f};
    }
    // Everything the game can say to its sound output.
    void Exercise(fe::AudioDevice& device) {
        source->Play();
        source->PlayOneShot({"speaker_missing_clip", 0.1f}, 0.5f);
        source->volume = 0.3f;
        source->pitch = 1.5f;
        // Volume and pitch are plain fields, so setting them sends nothing by itself; Sync is
        // given the scene's audio sources to pick up such changes.
        device.Sync(scene.Registry<plat::AudioSource>());
        source->Pause();
        source->UnPause();
        source->Stop();
        // Leaves a looping sound playing at the end, so destroying the speaker also tests the
        // release of a source that is still busy.
        source->loop = true;
        source->Play();
        device.SetMasterVolume(0.5f);
    }
};

// Picks SDL's audio driver for one test and puts the old choice back afterwards.
class AudioDriver {
public:
    explicit AudioDriver(const char* name) {
        // The old value is copied into a string at once, because the pointer from getenv may no
        // longer be valid after setenv.
        if (const char* old = std::getenv("SDL_AUDIODRIVER")) old_ = old;
        ::setenv("SDL_AUDIODRIVER", name, 1);
    }
    // With no old value the variable is removed, not set to an empty string, so later tests find
    // the environment without it.
    ~AudioDriver() {
        if (old_.empty())
            ::unsetenv("SDL_AUDIODRIVER");
        else
            ::setenv("SDL_AUDIODRIVER", old_.c_str(), 1);
    }
    // A copy would put the old value back a second time, possibly in the middle of another test.
    AudioDriver(const AudioDriver&) = delete;
    AudioDriver& operator=(const AudioDriver&) = delete;

private:
    std::string old_;
};

TEST(AudioDevice, WithoutADeviceTheGameIsSilentAndSaysSoOnce) {
    // Must come before the device, which chooses its driver when it opens. The log capture also
    // comes first, so it holds whatever the opening reports.
    const AudioDriver driver("no_such_driver");
    plat::log::Capture log;
    {
        // The inner block ends both the speaker and the device before the log is counted, so a
        // line written while closing would count too.
        fe::AudioDevice device;
        EXPECT_FALSE(device.available());
        Speaker speaker(device);
        speaker.Exercise(device);
    }
    // The two counts work together: one audio line in all, and that line is a warning. None of the
    // commands that follow may add another.
    EXPECT_EQ(log.Count("[audio]"), 1) << log.text();
    EXPECT_EQ(log.Count("warn [audio]"), 1);
    EXPECT_FALSE(log.Contains("speaker_missing_clip"));  // nothing is even generated
}

TEST(AudioDevice, TheDummyDriverOpensAndTakesEveryCommand) {
    // SDL's dummy driver opens without sound hardware and discards what it is given, so this runs
    // on machines with no sound card.
    const AudioDriver driver("dummy");
    plat::log::Capture log;
    fe::AudioDevice device;
    ASSERT_TRUE(device.available()) << log.text();
    EXPECT_EQ(log.Count("warn"), 0);
    // One name appears twice on purpose: a repeated name must be accepted.
    device.Preload({"ui_click", "coin_count", "card_flip", "ui_click", "countdown_tick"});
    {
        Speaker speaker(device);
        speaker.Exercise(device);
    }  // the source is released with its scene
    EXPECT_FLOAT_EQ(device.masterVolume(), 0.5f);
    // With a device open the unknown clip really is generated, so its placeholder line appears,
    // unlike in the silent case above.
    EXPECT_EQ(log.Count("speaker_missing_clip"), 1);
}

}  // namespace
