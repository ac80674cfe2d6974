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

// The picture for a sprite name; an unknown name gives a clearly marked placeholder
// (and one log line per name), never an empty image.
Image GeneratePicture(std::string_view name);
// The clip for an audio clip name; an unknown name gives a short soft blip (one log line).
Sound GenerateSound(std::string_view name);
// Every name with a real generator (tests check the content uses only these).
std::vector<std::string> KnownPictures();
std::vector<std::string> KnownSounds();

}  // namespace fe
