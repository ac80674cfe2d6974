#pragma once
// Pictures and sounds made by the game itself: every name the content uses has a
// generator, so nothing is loaded from outside. One consistent style: clean vector-like
// shapes on transparent backgrounds, a cool visor palette (cyan, steel, white) with warm
// warning colours (amber, red).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fe {

struct Image {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // row 0 is the top row
    bool empty() const { return width <= 0 || height <= 0; }
};

struct Sound {
    int sampleRate = 44100;
    std::vector<float> samples;  // mono, -1 .. 1
    bool empty() const { return samples.empty(); }
};

// A sound as the mixer plays it: 16-bit samples, half the memory of the made ones (the
// run's music is most of it) and the same to the ear. A sample is `value / kPcmScale`.
struct PcmClip {
    int sampleRate = 44100;
    std::vector<std::int16_t> samples;
    bool empty() const { return samples.empty(); }
};
inline constexpr float kPcmScale = 32768.0f;
// Rounded to the nearest step; full scale is clamped to the largest positive sample.
std::int16_t ToPcm(float sample);
PcmClip ToPcm(const Sound& sound);

// The picture for a sprite name; an unknown name gives a clearly marked placeholder
// (and one log line per name), never an empty image.
Image GeneratePicture(std::string_view name);
// The clip for an audio clip name; an unknown name gives a short soft blip (one log line).
Sound GenerateSound(std::string_view name);
// Every name with a real generator (tests check the content uses only these).
std::vector<std::string> KnownPictures();
std::vector<std::string> KnownSounds();

}  // namespace fe
