// Every sound of the game, synthesised at first use: noise bursts and tones through
// filters for effects, a small subtractive synth and drum kit for the two music loops.
// Music and the loop sounds are built so their last sample runs into their first.
#include "frontend/media.h"
#include "frontend/media_seed.h"
#include "platform/core/log.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <mutex>
#include <numbers>
#include <set>
#include <tuple>
#include <utility>

namespace fe {
namespace {

using media::Rng;

// Turns a sound's name into a finished mono buffer of samples. GenerateSound looks the name up in
// a fixed table, seeds a random generator from it and runs the maker found there. A maker sizes a
// Track, adds noise and tone layers at offsets given in seconds, may press the sum through a soft
// limiter, and hands the Track to Finish, which fades the edges, scales to a peak and moves the
// samples out. Level comes last, so amplitudes inside a maker matter relative to one another, and
// as drive into the limiter.
constexpr int kRate = 44100;
constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kTau = 2.0f * kPi;

float F(int v) { return static_cast<float>(v); }
// Rounds to the nearest sample, so very short times survive: 0.0003 s is 13.23 samples and becomes
// 13.
int Samples(float seconds) { return static_cast<int>(std::lround(seconds * static_cast<float>(kRate))); }
float Seconds(int samples) { return static_cast<float>(samples) / static_cast<float>(kRate); }
// Equal temperament around note 69 at 440 Hz, twelve notes to the octave: 81 gives 880 Hz and 57
// gives 220. Fractions are allowed and serve as detuning.
float MidiHz(float note) { return 440.0f * std::exp2((note - 69.0f) / 12.0f); }

// A mono buffer that is written by adding.
class Track {
public:
    explicit Track(float seconds) : s(static_cast<std::size_t>(Samples(seconds)), 0.0f) {}
    std::vector<float> s;
    int size() const { return static_cast<int>(s.size()); }
    // Samples outside the buffer are dropped without notice. Layers rely on this: a bell or echo
    // may ring past the end of its Track, and the part that does not fit is simply cut.
    void Add(int i, float v) {
        if (i >= 0 && i < size()) s[static_cast<std::size_t>(i)] += v;
    }
};

// ---------------------------------------------------------------- building blocks

// A state variable filter in its topology-preserving form: it stays stable while the
// cutoff sweeps, which almost every effect here does.
class Svf {
public:
    Svf(float cutoff, float q) { Set(cutoff, q); }
    // Changes the coefficients but leaves the two integrator states alone, so it can be called in
    // the middle of a sound without a jump. The cutoff is held between 10 Hz and 19845 Hz (0.45 of
    // the rate), because tan() runs off to infinity at half the rate. The floor on q keeps the
    // division finite.
    void Set(float cutoff, float q) {
        const float fc = std::clamp(cutoff, 10.0f, 0.45f * static_cast<float>(kRate));
        g_ = std::tan(kPi * fc / static_cast<float>(kRate));
        k_ = 1.0f / std::max(q, 0.05f);
        a1_ = 1.0f / (1.0f + g_ * (g_ + k_));
        a2_ = g_ * a1_;
        a3_ = g_ * a2_;
    }
    struct Out {
        float low, band, high;
    };
    // Advances the filter by one sample, so it has to be called exactly once per sample even if
    // one output is wanted. The band output is not scaled by the damping: its gain at the cutoff
    // equals q, so a band layer with q 6 comes out far louder than one with q 0.7 at the same amp.
    Out Process(float x) {
        const float v3 = x - ic2_;
        const float v1 = a1_ * ic1_ + a2_ * v3;
        const float v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
        ic1_ = 2.0f * v1 - ic1_;
        ic2_ = 2.0f * v2 - ic2_;
        return {v2, v1, x - k_ * v1 - v2};
    }

private:
    float g_ = 0, k_ = 1, a1_ = 0, a2_ = 0, a3_ = 0, ic1_ = 0, ic2_ = 0;
};

enum class Pass { Low, Band, High };

float Pick(const Svf::Out& o, Pass p) { return p == Pass::Low ? o.low : p == Pass::Band ? o.band : o.high; }

enum class Wave { Sine, Triangle, Saw, Square };

// Band-limited edges for saw and square, so high notes do not fizz.
float PolyBlep(float t, float dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

class Osc {
public:
    // The starting phase must lie in [0, 1), as Next wraps by subtracting 1 once.
    explicit Osc(float phase = 0.0f) : phase_(phase) {}
    float Next(float hz, Wave w) {
        // Keeps the step below half a cycle, which stops very high partials from folding further
        // and guarantees that one subtraction is enough to wrap the phase. A negative frequency
        // stands still.
        const float dt = std::clamp(hz / static_cast<float>(kRate), 0.0f, 0.49f);
        float v = 0;
        switch (w) {
            case Wave::Sine: v = std::sin(kTau * phase_); break;
            case Wave::Triangle: v = 1.0f - 4.0f * std::abs(phase_ - 0.5f); break;
            case Wave::Saw: v = 2.0f * phase_ - 1.0f - PolyBlep(phase_, dt); break;
            case Wave::Square:
                // The square has two edges, one at phase 0 and one at 0.5, so the second
                // correction reads the phase shifted by half a cycle and enters with the opposite
                // sign.
                v = (phase_ < 0.5f ? 1.0f : -1.0f) + PolyBlep(phase_, dt) - PolyBlep(std::fmod(phase_ + 0.5f, 1.0f), dt);
                break;
        }
        phase_ += dt;
        if (phase_ >= 1.0f) phase_ -= 1.0f;
        return v;
    }

private:
    float phase_;
};

// Linear attack, exponential decay, and a short fade at the very end of the layer.
float HitEnvelope(float t, float length, float attack, float tau) {
    const float rise = attack > 0 ? std::min(1.0f, t / attack) : 1.0f;
    const float fall = t > attack ? std::exp(-(t - attack) / tau) : 1.0f;
    const float tail = std::clamp((length - t) / 0.005f, 0.0f, 1.0f);
    return rise * fall * tail;
}

// One filtered burst of noise. Times are in seconds and cutoffs in Hz; tau is the time in which
// the level falls to about 37% once the attack is over. A cutoffEnd of zero or less holds the
// cutoff where it is.
struct NoiseHit {
    float start = 0, length = 0.1f;
    float cutoff = 2000, cutoffEnd = -1, q = 0.7f;
    Pass pass = Pass::Band;
    float amp = 1, attack = 0.001f, tau = 0.05f;
};

// Draws one random number for each sample of the layer, including samples that land outside the
// Track. Changing a length or reordering layers therefore shifts the noise that the later layers
// of the same sound receive.
void AddNoise(Track& t, const NoiseHit& h, Rng& rng) {
    const float end = h.cutoffEnd > 0 ? h.cutoffEnd : h.cutoff;
    Svf f(h.cutoff, h.q);
    const int first = Samples(h.start), n = Samples(h.length);
    for (int i = 0; i < n; ++i) {
        const float local = Seconds(i);
        // The sweep moves by equal ratios in equal times, as pitch is heard: 400 to 6000 Hz passes
        // about 1549 Hz at the halfway point. The coefficients need a tan(), so they are refreshed
        // every 16 samples, roughly 0.36 ms, which is fine enough for a smooth sweep.
        if (i % 16 == 0) f.Set(h.cutoff * std::pow(end / h.cutoff, local / h.length), h.q);
        const float v = Pick(f.Process(rng.Signed()), h.pass);
        t.Add(first + i, v * h.amp * HitEnvelope(local, h.length, h.attack, h.tau));
    }
}

// One enveloped oscillator note, with times in seconds as in NoiseHit. An hzEnd of zero or less
// keeps the pitch constant.
struct ToneHit {
    float start = 0, length = 0.2f;
    float hz = 440, hzEnd = -1;
    float drop = 0;  // > 0: falls quickly towards hzEnd with this time constant; else a steady glide
    Wave wave = Wave::Sine;
    float amp = 1, attack = 0.001f, tau = 0.1f;
};

void AddTone(Track& t, const ToneHit& h) {
    const float end = h.hzEnd > 0 ? h.hzEnd : h.hz;
    Osc osc;
    const int first = Samples(h.start), n = Samples(h.length);
    for (int i = 0; i < n; ++i) {
        const float local = Seconds(i);
        // With drop set, the pitch closes in on the end value exponentially and lingers there: 160
        // to 45 Hz with drop 0.035 is at about 87 Hz after 35 ms. Without it, the pitch glides by
        // a constant ratio and arrives at hzEnd when the layer ends.
        const float hz = h.drop > 0 ? end + (h.hz - end) * std::exp(-local / h.drop)
                                    : h.hz * std::pow(end / h.hz, local / h.length);
        t.Add(first + i, osc.Next(hz, h.wave) * h.amp * HitEnvelope(local, h.length, h.attack, h.tau));
    }
}

// A mechanical click: a resonant noise tick with a little metal ring.
void AddClick(Track& t, float at, float hz, float amp, Rng& rng) {
    AddNoise(t, {.start = at, .length = 0.03f, .cutoff = hz, .q = 3.0f, .pass = Pass::Band, .amp = amp, .attack = 0.0003f, .tau = 0.005f}, rng);
    AddTone(t, {.start = at, .length = 0.05f, .hz = hz * 1.3f, .amp = amp * 0.25f, .attack = 0.0005f, .tau = 0.01f});
}

// A struck metal or glass partial set: inharmonic sines that die away.
void AddBell(Track& t, float at, float hz, float amp, float tau, std::initializer_list<std::pair<float, float>> partials) {
    for (auto [ratio, gain] : partials)
        AddTone(t, {.start = at, .length = tau * 6.0f, .hz = hz * ratio, .amp = amp * gain, .attack = 0.001f, .tau = tau / ratio * 1.5f});
}

// Soft limiting by tanh, scaled so that an input of 1 still gives 1. Quiet parts are lifted by
// roughly the drive (about 2.25 times at 2.2) while peaks flatten, so the result sounds denser.
// The drive must not be zero. It belongs before Finish, which sets the final peak.
void Saturate(Track& t, float drive) {
    const float norm = 1.0f / std::tanh(drive);
    for (float& v : t.s) v = std::tanh(v * drive) * norm;
}

// Peak level and clean edges: a one-shot starts and ends at silence. The fade in is
// far shorter than the fade out, so shots keep the snap of their first milliseconds.
Sound Finish(Track&& t, float peak, float fadeIn = 0.0003f, float fadeOut = 0.004f) {
    const int n = t.size();
    // At least one sample, so the division below is always defined. With fades on, the first and
    // last samples come out as exactly 0.
    const float in = std::max(1.0f, static_cast<float>(Samples(fadeIn)));
    const float out = std::max(1.0f, static_cast<float>(Samples(fadeOut)));
    for (int i = 0; i < n; ++i) {
        float g = 1.0f;
        if (fadeIn > 0) g *= std::min(1.0f, F(i) / in);
        if (fadeOut > 0) g *= std::min(1.0f, F(n - 1 - i) / out);
        t.s[static_cast<std::size_t>(i)] *= g;
    }
    // The peak is measured after the fades, so a spike inside a faded edge does not hold down the
    // level of the rest. A silent buffer gets a gain of 0 instead of a division by zero.
    float top = 0;
    for (float v : t.s) top = std::max(top, std::abs(v));
    const float gain = top > 0 ? peak / top : 0.0f;
    for (float& v : t.s) v *= gain;
    Sound s;
    s.sampleRate = kRate;
    s.samples = std::move(t.s);
    return s;
}

// ---------------------------------------------------------------- guns

struct ShotRecipe {
    float length;
    float crackHz, crackTau, crackAmp;
    float bodyHz, bodyTau, bodyAmp;
    float thumpHz, thumpEndHz, thumpTau, thumpAmp;
    float tailHz, tailTau, tailAmp;
    float mech;  // when the action cycles (0: no click)
};

// Pitch scales the crack, body and thump but not the tail or the click. Body and thump last 8 tau,
// by when they have faded to well under a thousandth.
void AddShot(Track& t, float at, const ShotRecipe& r, Rng& rng, float pitch = 1.0f) {
    AddNoise(t, {.start = at, .length = 0.08f, .cutoff = r.crackHz * pitch, .q = 0.7f, .pass = Pass::High, .amp = r.crackAmp, .attack = 0.0003f, .tau = r.crackTau}, rng);
    AddNoise(t, {.start = at, .length = r.bodyTau * 8, .cutoff = r.bodyHz * pitch, .cutoffEnd = r.bodyHz * pitch * 0.35f, .q = 0.8f, .pass = Pass::Low, .amp = r.bodyAmp, .attack = 0.0008f, .tau = r.bodyTau}, rng);
    AddTone(t, {.start = at, .length = r.thumpTau * 8, .hz = r.thumpHz * pitch, .hzEnd = r.thumpEndHz * pitch, .drop = 0.03f, .amp = r.thumpAmp, .attack = 0.001f, .tau = r.thumpTau});
    // The tail starts 8 ms late so that it does not blur the crack, and fills what the Track has
    // left, ending 2 ms before its end. For the second dual pistol shot that is 0.55 - 0.11 - 0.01
    // = 0.43 s. The floor of 0.05 covers shots placed close to the end.
    AddNoise(t, {.start = at + 0.008f, .length = std::max(0.05f, r.length - at - 0.01f), .cutoff = r.tailHz, .cutoffEnd = r.tailHz * 0.5f, .q = 0.6f, .pass = Pass::Low, .amp = r.tailAmp, .attack = 0.01f, .tau = r.tailTau}, rng);
    if (r.mech > 0) AddClick(t, at + r.mech, 3200, 0.12f, rng);
}

// The gun number indexes the recipes unchecked and must be 0 to 5. The order matches the gunshot
// names in the catalogue, and the special cases below for 1, 2, 3 and 5 go by the same numbers, so
// reordering the table means changing them too.
Sound Gunshot(int gun, Rng& rng) {
    static const std::array<ShotRecipe, 6> kShots{{
        // pistol: a dry crack
        {0.42f, 2200, 0.006f, 1.0f, 3200, 0.025f, 0.7f, 180, 60, 0.04f, 0.6f, 900, 0.12f, 0.15f, 0.09f},
        // dual pistols: the same crack twice, see below
        {0.55f, 2200, 0.006f, 1.0f, 3200, 0.025f, 0.7f, 180, 60, 0.04f, 0.6f, 900, 0.12f, 0.15f, 0.0f},
        // shotgun: a wide, low boom
        {0.95f, 1200, 0.010f, 0.8f, 1500, 0.07f, 1.0f, 110, 40, 0.09f, 1.0f, 600, 0.3f, 0.3f, 0.0f},
        // rifle: sharp, with a long tail
        {0.65f, 3000, 0.004f, 1.2f, 4000, 0.035f, 0.8f, 150, 55, 0.05f, 0.7f, 1200, 0.2f, 0.25f, 0.0f},
        // submachine gun: short and light, it repeats fast
        {0.17f, 2600, 0.004f, 1.0f, 3600, 0.015f, 0.6f, 220, 90, 0.02f, 0.5f, 1000, 0.04f, 0.12f, 0.0f},
        // machine gun: heavy, punchy
        {0.32f, 1800, 0.006f, 1.0f, 2000, 0.03f, 1.0f, 120, 45, 0.045f, 1.1f, 700, 0.09f, 0.25f, 0.0f},
    }};
    const ShotRecipe& r = kShots[static_cast<std::size_t>(gun)];
    Track t(r.length);
    if (gun == 1) {
        AddShot(t, 0.0f, r, rng);
        // The second pistol fires 0.11 s later and 7% lower. It also draws fresh noise, so the two
        // cracks do not sound like one sample played twice.
        AddShot(t, 0.11f, r, rng, 0.93f);
    } else {
        AddShot(t, 0.0f, r, rng);
    }
    if (gun == 3) {
        // The rifle's report comes back off the buildings.
        Track echo(r.length);
        // The echo is a second shot, 10% lower, rather than a copy, which keeps it from combing
        // against the first.
        AddShot(echo, 0.0f, r, rng, 0.9f);
        const int delay = Samples(0.13f);
        // Both buffers have the same length, so i - delay stays in range; whatever of the echo
        // falls beyond the end is lost.
        for (int i = delay; i < t.size(); ++i) t.s[static_cast<std::size_t>(i)] += 0.22f * echo.s[static_cast<std::size_t>(i - delay)];
    }
    // The shotgun and the machine gun are driven harder than the rest to sound heavier.
    Saturate(t, gun == 2 || gun == 5 ? 2.2f : 1.6f);
    return Finish(std::move(t), 0.95f);
}

// ---------------------------------------------------------------- handling and interface

Sound Reload(Rng& rng) {
    Track t(0.9f);
    AddClick(t, 0.0f, 2500, 0.8f, rng);  // the magazine lets go
    AddNoise(t, {.start = 0.06f, .length = 0.2f, .cutoff = 1200, .cutoffEnd = 2200, .q = 1.5f, .pass = Pass::Band, .amp = 0.18f, .attack = 0.05f, .tau = 0.08f}, rng);
    AddClick(t, 0.42f, 1300, 1.0f, rng);  // the new one seats
    // A short low thump under the click gives the seating magazine some weight.
    AddTone(t, {.start = 0.42f, .length = 0.1f, .hz = 160, .hzEnd = 90, .drop = 0.02f, .amp = 0.4f, .tau = 0.03f});
    AddClick(t, 0.68f, 2900, 0.7f, rng);  // the slide goes back...
    AddClick(t, 0.75f, 2300, 0.9f, rng);  // ...and forward
    return Finish(std::move(t), 0.8f);
}

Sound GunSwap(bool drawing, Rng& rng) {
    Track t(0.42f);
    // The same swish run in opposite directions: it rises from 600 to 2600 Hz when drawing and
    // falls back when putting the gun away. Drawing ends in two bright clicks, putting away in a
    // single dull one.
    AddNoise(t, {.start = 0, .length = 0.24f, .cutoff = drawing ? 600.0f : 2600.0f, .cutoffEnd = drawing ? 2600.0f : 600.0f, .q = 1.2f, .pass = Pass::Band, .amp = 0.5f, .attack = 0.09f, .tau = 0.06f}, rng);
    AddClick(t, drawing ? 0.24f : 0.22f, drawing ? 2800.0f : 1400.0f, 1.0f, rng);
    if (drawing) AddClick(t, 0.29f, 2200, 0.6f, rng);
    return Finish(std::move(t), 0.75f);
}

Sound AmmoPickup(Rng& rng) {
    Track t(0.5f);
    AddClick(t, 0, 3500, 0.8f, rng);
    AddBell(t, 0.0f, 2400, 0.3f, 0.05f, {{1.0f, 1.0f}, {2.7f, 0.4f}});
    // Two notes a fourth apart, about 1319 and then 1760 Hz; the second enters while the first is
    // still fading.
    AddTone(t, {.start = 0.05f, .length = 0.16f, .hz = MidiHz(88), .wave = Wave::Triangle, .amp = 0.5f, .attack = 0.003f, .tau = 0.06f});
    AddTone(t, {.start = 0.14f, .length = 0.34f, .hz = MidiHz(93), .wave = Wave::Triangle, .amp = 0.55f, .attack = 0.003f, .tau = 0.1f});
    return Finish(std::move(t), 0.75f);
}

Sound UiClick(Rng& rng) {
    Track t(0.07f);
    AddTone(t, {.start = 0, .length = 0.07f, .hz = 1800, .hzEnd = 1500, .amp = 0.8f, .attack = 0.001f, .tau = 0.012f});
    AddNoise(t, {.start = 0, .length = 0.02f, .cutoff = 5000, .q = 1.0f, .pass = Pass::High, .amp = 0.4f, .attack = 0.0002f, .tau = 0.003f}, rng);
    // The fade out is halved to 2 ms because the whole click lasts just 70 ms.
    return Finish(std::move(t), 0.55f, 0.0003f, 0.002f);
}

Sound EnergyGain(Rng& rng) {
    Track t(0.8f);
    const std::array<float, 4> notes{69, 72, 76, 81};  // A minor, rising
    for (std::size_t i = 0; i < notes.size(); ++i) {
        const float at = 0.07f * F(static_cast<int>(i));
        // The notes enter 70 ms apart but share one end at 0.7 s, so they pile up into a chord.
        AddTone(t, {.start = at, .length = 0.7f - at, .hz = MidiHz(notes[i]), .wave = Wave::Triangle, .amp = 0.5f, .attack = 0.004f, .tau = 0.18f});
        // An octave above, plus 0.08 of a semitone: the small mistuning makes the overtone shimmer
        // against the note below.
        AddTone(t, {.start = at, .length = 0.7f - at, .hz = MidiHz(notes[i] + 12.08f), .amp = 0.18f, .attack = 0.004f, .tau = 0.12f});
    }
    AddNoise(t, {.start = 0.0f, .length = 0.6f, .cutoff = 3000, .cutoffEnd = 9000, .q = 2.0f, .pass = Pass::Band, .amp = 0.12f, .attack = 0.2f, .tau = 0.15f}, rng);
    return Finish(std::move(t), 0.8f);
}

Sound EnergyLost() {
    Track t(0.75f);
    // Two saws about a third of a semitone apart are added into the same Track and beat against
    // each other. Each has its own oscillator and filter, since both carry state from sample to
    // sample.
    for (float detune : {0.0f, 0.35f}) {
        Osc osc;
        Svf f(2500, 1.2f);
        const int n = t.size();
        for (int i = 0; i < n; ++i) {
            const float local = Seconds(i);
            // Linear in note numbers, hence an even slide to the ear: two octaves over the length,
            // from 440 to 110 Hz for the first voice.
            const float hz = MidiHz(69.0f + detune - 24.0f * local / 0.75f);
            // The filter closes along with the pitch, from 2650 Hz at the start to about 275 Hz at
            // the end.
            if (i % 16 == 0) f.Set(2500.0f * std::exp(-local * 4.0f) + 150.0f, 1.2f);
            const float trem = 0.75f + 0.25f * std::sin(kTau * 9.0f * local);
            t.Add(i, f.Process(osc.Next(hz, Wave::Saw)).low * trem * 0.5f * HitEnvelope(local, 0.75f, 0.01f, 0.3f));
        }
    }
    return Finish(std::move(t), 0.8f);
}

Sound GlassBreak(Rng& rng) {
    Track t(1.3f);
    AddNoise(t, {.start = 0, .length = 0.4f, .cutoff = 3000, .q = 0.7f, .pass = Pass::High, .amp = 1.0f, .attack = 0.0005f, .tau = 0.05f}, rng);
    AddNoise(t, {.start = 0, .length = 0.3f, .cutoff = 800, .q = 0.7f, .pass = Pass::Low, .amp = 0.5f, .attack = 0.001f, .tau = 0.03f}, rng);
    // Shards keep landing for a while, fewer and softer.
    for (int i = 0; i < 46; ++i) {
        // The power crowds the shards towards the start: a draw of 0.5 lands at about 0.26 s
        // instead of 0.45. Since the time does not go beyond 0.9, the factor 1 - at below stays
        // positive.
        const float at = 0.9f * std::pow(rng.Uniform(), 1.8f);
        const float hz = rng.Range(2400, 8000);
        const float amp = rng.Range(0.08f, 0.3f) * (1.0f - at);
        AddBell(t, at, hz, amp, rng.Range(0.02f, 0.09f), {{1.0f, 1.0f}, {1.47f, 0.5f}});
        if (rng.Uniform() < 0.4f) AddNoise(t, {.start = at, .length = 0.02f, .cutoff = hz, .q = 4.0f, .pass = Pass::Band, .amp = amp, .attack = 0.0002f, .tau = 0.004f}, rng);
    }
    return Finish(std::move(t), 0.9f);
}

Sound Explosion(Rng& rng) {
    Track t(2.3f);
    AddNoise(t, {.start = 0, .length = 2.3f, .cutoff = 3200, .cutoffEnd = 120, .q = 0.7f, .pass = Pass::Low, .amp = 1.0f, .attack = 0.004f, .tau = 0.55f}, rng);
    AddTone(t, {.start = 0, .length = 1.2f, .hz = 75, .hzEnd = 28, .drop = 0.25f, .amp = 1.1f, .attack = 0.003f, .tau = 0.35f});
    AddNoise(t, {.start = 0, .length = 0.15f, .cutoff = 2500, .q = 0.7f, .pass = Pass::High, .amp = 0.6f, .attack = 0.0005f, .tau = 0.02f}, rng);
    // Debris crackle, thinning out.
    for (int i = 0; i < 60; ++i) {
        // Same crowding as the glass shards. The latest piece falls at 1.65 s, so 1.8 - at keeps a
        // positive level of at least 0.15.
        const float at = 0.05f + 1.6f * std::pow(rng.Uniform(), 1.6f);
        AddNoise(t, {.start = at, .length = 0.015f, .cutoff = rng.Range(1500, 5000), .q = 2.0f, .pass = Pass::Band, .amp = rng.Range(0.05f, 0.25f) * (1.8f - at), .attack = 0.0002f, .tau = 0.003f}, rng);
    }
    // The limiter comes after the crackle, so the debris is squeezed together with the blast
    // instead of sitting on top of it.
    Saturate(t, 2.0f);
    return Finish(std::move(t), 0.95f);
}

Sound VisorCrack(Rng& rng) {
    Track t(0.6f);
    AddNoise(t, {.start = 0, .length = 0.05f, .cutoff = 4500, .q = 0.7f, .pass = Pass::High, .amp = 1.0f, .attack = 0.0002f, .tau = 0.006f}, rng);
    AddTone(t, {.start = 0, .length = 0.2f, .hz = 160, .hzEnd = 80, .drop = 0.03f, .amp = 0.6f, .attack = 0.001f, .tau = 0.05f});
    // The high q turns the noise into a thin, nearly pitched squeal that climbs as the crack
    // spreads.
    AddNoise(t, {.start = 0.02f, .length = 0.45f, .cutoff = 1800, .cutoffEnd = 5200, .q = 6.0f, .pass = Pass::Band, .amp = 0.35f, .attack = 0.02f, .tau = 0.12f}, rng);
    for (int i = 0; i < 7; ++i) AddBell(t, rng.Range(0.0f, 0.25f), rng.Range(3000, 7000), rng.Range(0.08f, 0.2f), 0.03f, {{1.0f, 1.0f}, {1.53f, 0.4f}});
    return Finish(std::move(t), 0.9f);
}

// A throat: a buzzing source through three vowel formants, falling in pitch.
struct Cry {
    float length, f0, f1;
    std::array<float, 3> formants;
    float breath, vibrato, gravel;
    float thud;  // when the body lands (0: it doesn't)
};

// The index is not checked and must be 0 to 4, matching the enemy_death names in the catalogue.
Sound EnemyDeath(int index, Rng& rng) {
    static const std::array<Cry, 5> kCries{{
        {0.50f, 170, 105, {350, 600, 2400}, 0.15f, 0.010f, 0.2f, 0.36f},  // "ugh"
        {0.85f, 300, 160, {800, 1150, 2900}, 0.10f, 0.030f, 0.1f, 0.0f},  // "aah"
        {0.42f, 130, 85, {350, 600, 2400}, 0.25f, 0.005f, 0.6f, 0.22f},   // a grunt and a fall
        {0.65f, 230, 120, {450, 800, 2830}, 0.25f, 0.015f, 0.2f, 0.0f},   // "oh"
        {0.60f, 340, 180, {500, 1700, 2500}, 0.12f, 0.020f, 0.4f, 0.0f},  // a strangled "eh"
    }};
    const Cry& c = kCries[static_cast<std::size_t>(index)];
    // The extra quarter second leaves room for a thud that outlasts the voice: in the first cry it
    // starts at 0.36 s and ends at 0.61, after the voice stops at 0.50.
    Track t(c.length + 0.25f);
    Osc osc;
    // The sharp resonances also set the balance: a band output peaks at q, so the levels heard are
    // these q values multiplied by kGains.
    std::array<Svf, 3> formant{Svf(c.formants[0], 8), Svf(c.formants[1], 10), Svf(c.formants[2], 14)};
    constexpr std::array<float, 3> kGains{1.0f, 0.6f, 0.3f};
    Svf creak(30, 0.7f);
    const int n = Samples(c.length);
    for (int i = 0; i < n; ++i) {
        const float local = Seconds(i);
        const float u = local / c.length;
        // Noise below 30 Hz makes a slow random wobble; little of the noise survives that filter,
        // hence the factor of 8. It roughens both the pitch and the loudness of the buzz, scaled
        // by gravel.
        const float wobble = creak.Process(rng.Signed()).low * 8.0f;
        const float hz = c.f0 * std::pow(c.f1 / c.f0, u) * (1.0f + c.vibrato * std::sin(kTau * 5.5f * local) + c.gravel * 0.05f * wobble);
        const float source = osc.Next(hz, Wave::Saw) * (1.0f + c.gravel * wobble) + c.breath * rng.Signed();
        float v = 0;
        for (std::size_t k = 0; k < 3; ++k) v += formant[k].Process(source).band * kGains[k];
        // A 30 ms rise, then a fall that reaches zero at the end of the voice, so the silence or
        // thud after it starts without a step.
        const float env = std::min(1.0f, local / 0.03f) * std::pow(1.0f - u, 1.5f);
        t.Add(i, v * env);
    }
    if (c.thud > 0) {
        AddTone(t, {.start = c.thud, .length = 0.25f, .hz = 90, .hzEnd = 50, .drop = 0.04f, .amp = 0.5f, .attack = 0.002f, .tau = 0.06f});
        AddNoise(t, {.start = c.thud, .length = 0.2f, .cutoff = 500, .q = 0.7f, .pass = Pass::Low, .amp = 0.8f, .attack = 0.001f, .tau = 0.04f}, rng);
    }
    // Applied after the thud is added, so voice and fall are pressed into one sound.
    Saturate(t, 1.5f);
    return Finish(std::move(t), 0.7f);
}

Sound CountdownTick() {
    Track t(0.14f);
    AddTone(t, {.start = 0, .length = 0.14f, .hz = MidiHz(81), .amp = 0.8f, .attack = 0.001f, .tau = 0.035f});
    // The octave above dies away more than twice as fast, which gives the tick a bright edge and a
    // plain ending.
    AddTone(t, {.start = 0, .length = 0.08f, .hz = MidiHz(93), .amp = 0.25f, .attack = 0.001f, .tau = 0.015f});
    return Finish(std::move(t), 0.7f);
}

Sound CoinCount(Rng& rng) {
    Track t(0.22f);
    AddClick(t, 0, 6000, 0.3f, rng);
    AddBell(t, 0, 2093, 0.6f, 0.05f, {{1.0f, 1.0f}, {1.34f, 0.7f}, {2.1f, 0.3f}});
    return Finish(std::move(t), 0.6f);
}

Sound CardFlip(Rng& rng) {
    Track t(0.3f);
    AddNoise(t, {.start = 0, .length = 0.16f, .cutoff = 1000, .cutoffEnd = 4200, .q = 1.4f, .pass = Pass::Band, .amp = 0.6f, .attack = 0.06f, .tau = 0.04f}, rng);
    // The click comes just before the swish runs out at 0.16 s, so the card seems to land at the
    // end of its sweep.
    AddClick(t, 0.15f, 1800, 0.7f, rng);
    return Finish(std::move(t), 0.7f);
}

Sound ProbeChime() {
    Track t(1.0f);
    AddBell(t, 0.0f, MidiHz(76), 0.6f, 0.25f, {{1.0f, 1.0f}, {2.76f, 0.3f}, {5.4f, 0.1f}});
    AddBell(t, 0.18f, MidiHz(81), 0.7f, 0.3f, {{1.0f, 1.0f}, {2.76f, 0.3f}, {5.4f, 0.1f}});
    return Finish(std::move(t), 0.7f);
}

Sound Blip() {
    Track t(0.12f);
    AddTone(t, {.start = 0, .length = 0.12f, .hz = 660, .amp = 1.0f, .attack = 0.01f, .tau = 0.04f});
    return Finish(std::move(t), 0.3f);
}

// ---------------------------------------------------------------- loops

// Blade passes over a turbine whine; every part repeats a whole number of times in the
// loop and is silent at the seam.
Sound Rotor(Rng& rng) {
    constexpr float kLength = 2.0f;
    constexpr int kChops = 22;
    Track t(kLength);
    Svf body(420, 0.9f);
    Svf air(2600, 0.6f);
    const int n = t.size();
    for (int i = 0; i < n; ++i) {
        const float local = Seconds(i);
        // Position within the current blade pass, from 0 to 1. There are 22 passes in 2 s, 11 a
        // second; kChops has to stay a whole number or the last pass would be cut off at the seam.
        const float p = std::fmod(local * F(kChops) / kLength, 1.0f);
        // Zero at the start of a pass, highest about 5% in, and down to about 0.25% at its end.
        // This also hides the seam for the noise, whose filters start from rest and do not return
        // to their first state.
        const float chop = (1.0f - std::exp(-p * 40.0f)) * std::exp(-p * 6.0f);
        const float noise = rng.Signed();
        // Over 2 s, 55 Hz makes 110 cycles and the 1320 Hz whine makes 2640, so both sines come
        // back to zero at the seam. A new length or frequency has to keep these products whole.
        const float thump = body.Process(noise).low * 2.2f + 0.5f * std::sin(kTau * 55.0f * local);
        const float hiss = air.Process(noise).band * 0.25f;
        const float whine = 0.06f * std::sin(kTau * 1320.0f * local);
        t.Add(i, (thump + hiss) * chop + whine * (0.6f + 0.4f * chop));
    }
    // No fades: they would punch a gap into the steady whine at each repeat.
    return Finish(std::move(t), 0.85f, 0.0f, 0.0f);
}

// Two rising and falling wails; the tone's phase comes back to zero at the seam.
Sound CopSiren() {
    constexpr float kLength = 4.0f;
    constexpr double kCentre = 900, kSwing = 400, kPeriod = 2.0;
    Track t(kLength);
    const int n = t.size();
    for (int i = 0; i < n; ++i) {
        const double local = static_cast<double>(i) / kRate;
        // The sweep is centre - swing * cos(2 pi t / period); its integral gives the phase
        // exactly instead of accumulating rounding over four seconds.
        const double cycles = kCentre * local - kSwing * kPeriod / (2.0 * std::numbers::pi) * std::sin(2.0 * std::numbers::pi * local / kPeriod);
        // The whole cycles are removed while still in double. Near 3600 cycles a float resolves
        // only about 0.00024 of a cycle, which would roughen the tone. The 3rd and 5th harmonics
        // are whole multiples, so they wrap together with the phase.
        const float phase = static_cast<float>(cycles - std::floor(cycles)) * kTau;
        t.s[static_cast<std::size_t>(i)] = std::sin(phase) + 0.3f * std::sin(3.0f * phase) + 0.12f * std::sin(5.0f * phase);
    }
    return Finish(std::move(t), 0.4f, 0.0f, 0.0f);  // a steady tone: quieter peaks for the same loudness
}

// ---------------------------------------------------------------- music

struct Patch {
    Wave wave = Wave::Saw;
    int unison = 1;
    float detuneCents = 0;
    float attack = 0.005f, decay = 0.2f, sustain = 0.6f, release = 0.1f;
    float cutoff = 1200, envCutoff = 0, cutoffDecay = 0.15f, q = 0.8f;
    float vibratoCents = 0;
};

// The kick's pulse, pressed into the other parts: they dip on every beat. One beat of
// it is tabled, as every note of a loop reads it for every sample.
class Pulse {
public:
    // The gain is lowest on the beat itself and recovers from there: with depth 0.55 and tau 0.12
    // it starts at 0.45 and is back to about 0.8 after 0.12 s. The length must come to at least
    // one sample, as At divides by the table size.
    Pulse(float beatSeconds, float depth, float tau) : table_(static_cast<std::size_t>(Samples(beatSeconds))) {
        for (std::size_t i = 0; i < table_.size(); ++i)
            table_[i] = 1.0f - depth * std::exp(-Seconds(static_cast<int>(i)) / tau);
    }
    // Counts from the start of the Track, so the dips stay on the beat wherever a note begins. The
    // sample must not be negative: the cast would turn it into a huge index at the wrong place in
    // the beat.
    float At(int sample) const { return table_[static_cast<std::size_t>(sample) % table_.size()]; }

private:
    std::vector<float> table_;
};

// One note of a patch at full level, release tail included.
std::vector<float> RenderNote(const Patch& p, float gate, float hz) {
    // Different starting phases keep the unison voices from beginning in step, which would make a
    // hard, hollow onset.
    std::array<Osc, 4> osc{Osc(0.0f), Osc(0.31f), Osc(0.67f), Osc(0.12f)};
    const int voices = std::clamp(p.unison, 1, 4);
    std::array<float, 4> ratio{};
    for (int v = 0; v < voices; ++v) {
        // Spreads the voices evenly from -1 to 1: three voices with 14 cents sit at -14, 0 and
        // +14. A single voice is handled apart, since voices - 1 would be zero.
        const float spread = voices == 1 ? 0.0f : (F(v) / F(voices - 1) - 0.5f) * 2.0f;
        ratio[static_cast<std::size_t>(v)] = std::exp2(spread * p.detuneCents / 1200.0f);
    }
    Svf f(p.cutoff, p.q);
    const int n = Samples(gate + p.release);
    std::vector<float> out(static_cast<std::size_t>(n));
    const int attackEnd = std::max(1, Samples(p.attack)), gateEnd = Samples(gate);
    // Detuned voices add up like unrelated signals, so the square root keeps the loudness about
    // equal whatever the unison count.
    const float norm = 1.0f / std::sqrt(F(voices));
    // The decay runs as a per-sample factor rather than an exp() per sample.
    const float decayStep = std::exp(-1.0f / (p.decay * static_cast<float>(kRate)));
    // The release is a straight line steep enough to fall from full level in the release time. A
    // note held at 0.5 is silent after half of it, and none is cut off while still sounding.
    const float releaseStep = 1.0f / std::max(1.0f, p.release * static_cast<float>(kRate));
    float decay = 1.0f, level = 0.0f;
    for (int i = 0; i < n; ++i) {
        if (i < attackEnd) {
            level = F(i) / F(attackEnd);
        } else if (i < gateEnd) {
            level = p.sustain + (1.0f - p.sustain) * decay;
            decay *= decayStep;
        } else {
            level = std::max(0.0f, level - releaseStep);
        }
        const float local = Seconds(i);
        if (i % 16 == 0) f.Set(p.cutoff + p.envCutoff * std::exp(-local / p.cutoffDecay), p.q);
        // The vibrato grows in over the first 0.3 s, so short notes stay nearly straight and long
        // ones start in tune.
        const float vib = p.vibratoCents > 0 ? std::exp2(p.vibratoCents / 1200.0f * std::sin(kTau * 5.0f * local) * std::min(1.0f, local / 0.3f)) : 1.0f;
        float v = 0;
        for (int k = 0; k < voices; ++k) v += osc[static_cast<std::size_t>(k)].Next(hz * ratio[static_cast<std::size_t>(k)] * vib, p.wave);
        out[static_cast<std::size_t>(i)] = f.Process(v * norm).low * level;
    }
    return out;
}

// Loops repeat their chords many times over, so each distinct note is rendered once
// and laid down wherever it falls.
class Synth {
public:
    // Keeps references to the Track and the pulse, so both must outlive the Synth.
    Synth(Track& track, const Pulse& pulse) : track_(track), pulse_(pulse) {}
    void Note(const Patch& p, float start, float gate, float hz, float amp, bool pulsed = true) {
        // The patch is known by its address, so it has to stay alive and unchanged while the Synth
        // is in use; another patch at the same address would get the old notes. Amp and pulsed are
        // left out of the key because they are applied when the note is laid down, which lets loud
        // and soft copies share one rendering.
        auto key = std::make_tuple(&p, gate, hz);
        auto it = cache_.find(key);
        if (it == cache_.end()) it = cache_.emplace(key, RenderNote(p, gate, hz)).first;
        const int first = Samples(start);
        const std::vector<float>& note = it->second;
        for (std::size_t i = 0; i < note.size(); ++i) {
            const int at = first + static_cast<int>(i);
            track_.Add(at, note[i] * amp * (pulsed ? pulse_.At(at) : 1.0f));
        }
    }

private:
    Track& track_;
    const Pulse& pulse_;
    std::map<std::tuple<const Patch*, float, float>, std::vector<float>> cache_;
};

// The quick drop from 160 to 45 Hz makes the punch, and the short noise burst makes the beater
// audible on small speakers.
void Kick(Track& t, float at, float amp, Rng& rng) {
    AddTone(t, {.start = at, .length = 0.4f, .hz = 160, .hzEnd = 45, .drop = 0.035f, .amp = amp, .attack = 0.0015f, .tau = 0.11f});
    AddNoise(t, {.start = at, .length = 0.02f, .cutoff = 3000, .q = 0.7f, .pass = Pass::High, .amp = amp * 0.2f, .attack = 0.0005f, .tau = 0.004f}, rng);
}
void Snare(Track& t, float at, float amp, Rng& rng) {
    AddNoise(t, {.start = at, .length = 0.25f, .cutoff = 1900, .q = 0.8f, .pass = Pass::Band, .amp = amp, .attack = 0.001f, .tau = 0.07f}, rng);
    AddTone(t, {.start = at, .length = 0.15f, .hz = 200, .hzEnd = 165, .drop = 0.02f, .amp = amp * 0.5f, .attack = 0.001f, .tau = 0.04f});
}
// tau chooses between a closed tick and a more open hat, and the length follows it.
void Hat(Track& t, float at, float amp, float tau, Rng& rng) {
    AddNoise(t, {.start = at, .length = tau * 6, .cutoff = 7500, .q = 0.7f, .pass = Pass::High, .amp = amp, .attack = 0.0005f, .tau = tau}, rng);
}

// Note numbers as MidiHz takes them, held as floats so that octaves can be added directly.
struct Chord {
    float bass;
    std::array<float, 3> tones;
};

// Fades the seam to silence so the loop restarts without a click.
Sound FinishLoop(Track&& t, float peak) { return Finish(std::move(t), peak, 0.005f, 0.005f); }

Sound MusicRun(Rng& rng) {
    constexpr float kBeat = 0.5f;  // 120 beats a minute, 24 bars
    constexpr int kBars = 24;
    constexpr float kBar = 4 * kBeat;
    Track t(F(kBars) * kBar);
    // A minor: i - VI - III - VII
    static const std::array<Chord, 4> kChords{{{45, {57, 60, 64}}, {41, {57, 60, 65}}, {48, {55, 60, 64}}, {43, {55, 59, 62}}}};
    const Pulse pulse{kBeat, 0.55f, 0.12f};
    Synth synth(t, pulse);
    const Patch bass{.wave = Wave::Saw, .attack = 0.003f, .decay = 0.15f, .sustain = 0.5f, .release = 0.04f, .cutoff = 260, .envCutoff = 900, .cutoffDecay = 0.09f, .q = 1.2f};
    const Patch pad{.wave = Wave::Saw, .unison = 3, .detuneCents = 14, .attack = 0.4f, .decay = 0.6f, .sustain = 0.8f, .release = 0.45f, .cutoff = 900, .q = 0.7f};
    const Patch arp{.wave = Wave::Square, .attack = 0.002f, .decay = 0.09f, .sustain = 0.0f, .release = 0.04f, .cutoff = 1500, .envCutoff = 2500, .cutoffDecay = 0.07f, .q = 1.0f};
    const Patch lead{.wave = Wave::Saw, .unison = 2, .detuneCents = 9, .attack = 0.012f, .decay = 0.3f, .sustain = 0.7f, .release = 0.12f, .cutoff = 2200, .q = 0.8f, .vibratoCents = 12};
    struct Phrase {
        float beat, beats, note;
    };
    static const std::array<std::vector<Phrase>, 4> kMelody{{
        {{0, 1.5f, 76}, {1.5f, 0.5f, 74}, {2, 1, 72}, {3, 1, 74}},
        {{0, 1.5f, 72}, {1.5f, 0.5f, 69}, {2, 2, 72}},
        {{0, 1, 67}, {1, 1, 72}, {2, 1, 76}, {3, 1, 74}},
        {{0, 2, 74}, {2, 1, 71}, {3, 1, 67}},
    }};
    for (int bar = 0; bar < kBars; ++bar) {
        const Chord& ch = kChords[static_cast<std::size_t>(bar % 4)];
        const float b0 = F(bar) * kBar;
        const bool last = bar == kBars - 1;
        // The full section, bars 4 to 19 counted from 0; the snare plays here. Around it the song
        // builds up and then thins out, so the end resembles the beginning when the loop comes
        // round.
        const bool main = bar >= 4 && bar < 20;
        for (int beat = 0; beat < 4; ++beat) {
            if (last && beat == 3) break;  // leave room for the loop to breathe
            Kick(t, b0 + F(beat) * kBeat, 0.9f, rng);
            if (main && beat % 2 == 1) Snare(t, b0 + F(beat) * kBeat, 0.45f, rng);
        }
        // Off-beat hats are louder and longer than those on the beat, which drives the rhythm
        // between the kicks.
        if (bar >= 2 && !last)
            for (int e = 0; e < 8; ++e) Hat(t, b0 + F(e) * kBeat * 0.5f, e % 2 == 1 ? 0.2f : 0.08f, e % 2 == 1 ? 0.03f : 0.012f, rng);
        // Bass: driving eighths in the body, quarters in the break.
        const int bassSteps = bar >= 20 ? 4 : 8;
        for (int s = 0; s < bassSteps; ++s) {
            const float at = b0 + F(s) * kBar / F(bassSteps);
            if (last && at >= b0 + 3 * kBeat) break;
            // In the eighth-note pattern the fourth and eighth notes jump up an octave; the
            // quarter-note break stays on the root.
            const float note = ch.bass + ((s % 4 == 3 && bassSteps == 8) ? 12.0f : 0.0f);
            synth.Note(bass, at, kBar / F(bassSteps) * 0.7f, MidiHz(note), 0.55f);
        }
        // A normal pad is held to 50 ms before the bar line, and its 0.45 s release overlaps the
        // next chord's slow attack. In the last bar the gate is 2 - 0.5 - 0.45 = 1.05 s, so the
        // release is over half a second before the seam and nothing is chopped off.
        const float padGate = last ? kBar - 0.5f - pad.release : kBar - 0.05f;
        for (float tone : ch.tones) synth.Note(pad, b0, padGate, MidiHz(tone), main ? 0.16f : 0.2f);
        if ((bar >= 6 && bar < 12) || (bar >= 16 && bar < 21)) {
            static constexpr std::array<int, 8> kOrder{0, 1, 2, 3, 2, 1, 2, 3};
            for (int s = 0; s < 16; ++s) {
                const int idx = kOrder[static_cast<std::size_t>(s % 8)];
                // Index 3 stands for the lowest chord tone an octave up, and the whole figure lies
                // an octave above the pad. Over the first chord it plays 69, 72, 76, 81, 76, 72,
                // 76, 81.
                const float note = (idx == 3 ? ch.tones[0] + 12 : ch.tones[static_cast<std::size_t>(idx)]) + 12;
                synth.Note(arp, b0 + F(s) * kBeat * 0.25f, 0.09f, MidiHz(note), s % 4 == 0 ? 0.22f : 0.15f, false);
            }
        }
        // Starts on a multiple of four so that each phrase meets the chord it is written for. The
        // melody runs twice, the second time an octave higher and a little quieter, as high notes
        // cut through more. Like the arpeggio it skips the pulse and stays steady in front.
        if (bar >= 12 && bar < 20)
            for (const Phrase& ph : kMelody[static_cast<std::size_t>(bar % 4)])
                synth.Note(lead, b0 + ph.beat * kBeat, ph.beats * kBeat * 0.9f, MidiHz(ph.note + (bar >= 16 ? 12.0f : 0.0f)), bar >= 16 ? 0.16f : 0.2f, false);
    }
    return FinishLoop(std::move(t), 0.75f);
}

Sound MusicMenu(Rng& rng) {
    constexpr float kBeat = 60.0f / 90.0f;  // 90 beats a minute, 12 bars
    constexpr int kBars = 12;
    constexpr float kBar = 4 * kBeat;
    Track t(F(kBars) * kBar);
    // D minor: i - VI - iv - V
    static const std::array<Chord, 4> kChords{{{38, {62, 65, 69}}, {34, {62, 65, 70}}, {43, {62, 67, 70}}, {45, {61, 64, 69}}}};
    // The dip spans two beats because the kick here falls on beats 0 and 2.
    const Pulse pulse{kBeat * 2, 0.35f, 0.2f};
    Synth synth(t, pulse);
    const Patch pad{.wave = Wave::Saw, .unison = 3, .detuneCents = 10, .attack = 0.8f, .decay = 1.0f, .sustain = 0.85f, .release = 0.6f, .cutoff = 700, .q = 0.7f};
    const Patch bass{.wave = Wave::Triangle, .attack = 0.01f, .decay = 0.4f, .sustain = 0.6f, .release = 0.2f, .cutoff = 500, .q = 0.7f};
    const Patch bell{.wave = Wave::Sine, .attack = 0.002f, .decay = 0.25f, .sustain = 0.0f, .release = 0.2f, .cutoff = 6000, .q = 0.7f};
    for (int bar = 0; bar < kBars; ++bar) {
        const Chord& ch = kChords[static_cast<std::size_t>(bar % 4)];
        const float b0 = F(bar) * kBar;
        const bool last = bar == kBars - 1;
        // As in MusicRun, the last pad finishes its release before the seam, here with 0.1 s to
        // spare.
        const float padGate = last ? kBar - 0.1f - pad.release : kBar - 0.05f;
        for (float tone : ch.tones) synth.Note(pad, b0, padGate, MidiHz(tone), 0.2f);
        for (int half = 0; half < (last ? 1 : 2); ++half)
            synth.Note(bass, b0 + F(half) * 2 * kBeat, 2 * kBeat * 0.8f, MidiHz(ch.bass), 0.55f);
        if (bar >= 2) {
            for (int beat = 0; beat < 4; beat += 2) {
                if (last && beat > 0) break;
                Kick(t, b0 + F(beat) * kBeat, 0.55f, rng);
            }
            for (int e = 0; e < (last ? 4 : 8); ++e)
                AddNoise(t, {.start = b0 + F(e) * kBeat * 0.5f, .length = 0.08f, .cutoff = 5500, .q = 1.2f, .pass = Pass::Band, .amp = e % 2 == 1 ? 0.12f : 0.06f, .attack = 0.004f, .tau = 0.025f}, rng);
        }
        if (bar >= 4) {
            for (int e = 0; e < (last ? 5 : 8); ++e) {
                // Walks up the chord tones, then repeats them an octave higher before dropping
                // back. For the first chord the eighths are 74, 77, 81, 86, 89, 93, 74, 77. The
                // last bar stops after five, leaving the end clear for the loop.
                const float note = ch.tones[static_cast<std::size_t>(e % 3)] + 12.0f * F(1 + e / 3 % 2);
                synth.Note(bell, b0 + F(e) * kBeat * 0.5f, 0.1f, MidiHz(note), e == 0 ? 0.2f : 0.13f, false);
            }
        }
    }
    return FinishLoop(std::move(t), 0.7f);
}

// ---------------------------------------------------------------- logo, title and clips

// The studio's sting: a bright struck chord over a swell. The logo scene plays it at a low
// pitch, which makes it long and deep.
Sound LogoSting(Rng& rng) {
    Track t(1.2f);
    // The long attack makes the swell peak at 0.4 s, just ahead of the chord at 0.42.
    AddNoise(t, {.start = 0, .length = 0.5f, .cutoff = 600, .cutoffEnd = 5000, .q = 1.2f, .pass = Pass::Band, .amp = 0.25f, .attack = 0.4f, .tau = 0.06f}, rng);
    for (float note : {64.0f, 71.0f, 76.0f, 80.0f})
        AddBell(t, 0.42f, MidiHz(note), 0.5f, 0.22f, {{1.0f, 1.0f}, {2.0f, 0.35f}, {3.01f, 0.12f}});
    AddTone(t, {.start = 0.42f, .length = 0.78f, .hz = MidiHz(40), .wave = Wave::Triangle, .amp = 0.7f, .attack = 0.004f, .tau = 0.3f});
    // The bells would ring beyond the end of the Track, so a 50 ms fade rounds off the cut.
    return Finish(std::move(t), 0.8f, 0.0003f, 0.05f);
}

// The title drops in: a rising rush, a hit as it lands, a ring that carries into the music.
Sound TitleHit(Rng& rng) {
    Track t(1.6f);
    // Rises for 0.5 s and breaks off as the kick lands at 0.54, so the rush seems to cause the
    // hit.
    AddNoise(t, {.start = 0, .length = 0.56f, .cutoff = 400, .cutoffEnd = 6000, .q = 1.0f, .pass = Pass::Band, .amp = 0.45f, .attack = 0.5f, .tau = 0.05f}, rng);
    Kick(t, 0.54f, 1.0f, rng);
    AddNoise(t, {.start = 0.54f, .length = 0.3f, .cutoff = 3000, .q = 0.7f, .pass = Pass::High, .amp = 0.4f, .attack = 0.001f, .tau = 0.05f}, rng);
    for (float note : {62.0f, 69.0f, 74.0f})
        AddBell(t, 0.54f, MidiHz(note), 0.45f, 0.2f, {{1.0f, 1.0f}, {2.76f, 0.25f}});
    return Finish(std::move(t), 0.85f, 0.0003f, 0.06f);
}

// The intro's flight: wind over a low drone that swells towards the title.
Sound IntroFlight(Rng& rng) {
    constexpr float kLength = 5.0f;
    Track t(kLength);
    Svf air(900, 0.6f);
    Osc low, fifth;
    const int n = t.size();
    for (int i = 0; i < n; ++i) {
        const float local = Seconds(i);
        const float u = local / kLength;
        // The wind brightens from 700 to 2300 Hz over the flight, with a slow sway of 300 Hz
        // either way so that it does not sound like a plain sweep.
        if (i % 32 == 0) air.Set(700.0f + 1600.0f * u + 300.0f * std::sin(kTau * 0.7f * local), 0.6f);
        const float wind = air.Process(rng.Signed()).band * 0.9f;
        // The drone grows from a quarter to full strength while the wind keeps its average level,
        // so the balance shifts towards the tone.
        const float swell = 0.25f + 0.75f * u;
        const float drone = (low.Next(MidiHz(38), Wave::Triangle) + 0.5f * fifth.Next(MidiHz(45), Wave::Sine)) * 0.35f;
        const float env = std::min(1.0f, local / 0.4f) * std::min(1.0f, (kLength - local) / 0.5f);
        t.Add(i, (wind * (0.6f + 0.4f * std::sin(kTau * 0.3f * local)) + drone * swell) * env);
    }
    return Finish(std::move(t), 0.7f);
}

// The jump: a run of steps, the leap, wind that grows as he falls, and the visor's clunk.
Sound JumpWind(Rng& rng) {
    Track t(2.6f);
    // The gaps between steps shrink from 0.2 to 0.16 s, so the runner speeds up before the leap.
    for (float at : {0.1f, 0.3f, 0.48f, 0.64f})
        AddNoise(t, {.start = at, .length = 0.08f, .cutoff = 500, .q = 0.8f, .pass = Pass::Low, .amp = 0.5f, .attack = 0.002f, .tau = 0.02f}, rng);
    Svf air(600, 0.7f);
    const int from = Samples(0.7f), n = t.size();
    // The wind has its own clock from 0.7 s, when the feet leave the ground. It opens up to 2800
    // Hz over 1.4 s, and the fade is measured back from the end of the Track.
    for (int i = from; i < n; ++i) {
        const float local = Seconds(i - from);
        if (i % 32 == 0) air.Set(600.0f + 2200.0f * std::min(1.0f, local / 1.4f), 0.7f);
        const float env = std::min(1.0f, local / 0.5f) * std::min(1.0f, (Seconds(n) - Seconds(i)) / 0.3f);
        t.Add(i, air.Process(rng.Signed()).band * env);
    }
    AddClick(t, 2.05f, 900, 1.0f, rng);
    AddTone(t, {.start = 2.05f, .length = 0.3f, .hz = 120, .hzEnd = 70, .drop = 0.04f, .amp = 0.6f, .tau = 0.08f});
    AddTone(t, {.start = 2.15f, .length = 0.4f, .hz = MidiHz(88), .hzEnd = MidiHz(93), .amp = 0.2f, .attack = 0.01f, .tau = 0.12f});
    return Finish(std::move(t), 0.75f);
}

// ---------------------------------------------------------------- the catalogue

using Maker = std::function<Sound(Rng&)>;

// Built once on the first call and constant afterwards, so the reference stays valid and can be
// read from several threads. The names are what callers ask for, and the order here is the order
// KnownSounds reports.
const std::vector<std::pair<std::string, Maker>>& Catalogue() {
    static const std::vector<std::pair<std::string, Maker>> table = [] {
        std::vector<std::pair<std::string, Maker>> t;
        const auto add = [&](std::string name, Maker m) { t.emplace_back(std::move(name), std::move(m)); };
        add("music_run", MusicRun);
        add("music_menu", MusicMenu);
        // pistol, dual pistols, shotgun, rifle, submachine gun, machine gun
        for (int i = 0; i < 6; ++i) add(fmt::format("gunshot_{}", i), [i](Rng& r) { return Gunshot(i, r); });
        add("reload", Reload);
        add("gun_in", [](Rng& r) { return GunSwap(true, r); });
        add("gun_out", [](Rng& r) { return GunSwap(false, r); });
        add("ammo_pickup", AmmoPickup);
        add("ui_click", UiClick);
        add("energy_gain", EnergyGain);
        add("energy_lost", [](Rng&) { return EnergyLost(); });
        add("glass_break", GlassBreak);
        add("explosion", Explosion);
        add("rotor", Rotor);
        add("visor_crack", VisorCrack);
        for (int i = 0; i < 5; ++i) add(fmt::format("enemy_death_{}", i), [i](Rng& r) { return EnemyDeath(i, r); });
        add("cop_siren", [](Rng&) { return CopSiren(); });
        add("countdown_tick", [](Rng&) { return CountdownTick(); });
        add("coin_count", CoinCount);
        add("card_flip", CardFlip);
        add("probe_chime", [](Rng&) { return ProbeChime(); });
        add("logo_sting", LogoSting);
        add("title_hit", TitleHit);
        add("intro_flight", IntroFlight);
        add("jump_wind", JumpWind);
        return t;
    }();
    return table;
}

}  // namespace

// Synthesises anew on each call and keeps no copy, so a caller that needs a sound repeatedly
// should hold on to the result; the music loops in particular are costly to build. An unknown name
// still yields a playable sound.
Sound GenerateSound(std::string_view name) {
    for (const auto& [known, make] : Catalogue())
        if (known == name) {
            // A fresh generator seeded from the name gives each sound its own noise, independent
            // of which sounds were made before it. Changing one maker leaves the others as they
            // were.
            Rng rng(media::NameSeed(name));
            return make(rng);
        }
    static std::mutex mutex;
    static std::set<std::string, std::less<>> reported;
    {
        // Guards the set of reported names when sounds are requested from several threads. A
        // missing name is logged the first time, so a sound triggered over and over does not flood
        // the log.
        std::lock_guard lock(mutex);
        if (reported.insert(std::string(name)).second)
            plat::log::Warn("media", "no sound named '{}'; playing a soft blip", name);
    }
    return Blip();
}

// Returns copies in catalogue order, without synthesising anything.
std::vector<std::string> KnownSounds() {
    std::vector<std::string> names;
    for (const auto& entry : Catalogue()) names.push_back(entry.first);
    return names;
}

}  // namespace fe
