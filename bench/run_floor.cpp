/*
 * Runs a synthetic frame over flat vectors that the constructor fills from a seeded generator.
 * Frame finds box contacts, moves the movers, casts rays and advances the animations, in that
 * order. The contact pass first copies the leading movers' positions into the leading boxes, and
 * the ray casts then read those same boxes. Contact pairs are kept from one frame to the next, so
 * a frame's result depends on the one before it.
 */
#include "run_floor.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

namespace bench {
namespace {

constexpr float kTrackLength = 400;  // the stretch of track alive at once
constexpr float kHalfWidth = 20;

}  // namespace

// counts.moving must not exceed counts.updated or counts.colliders, because Contacts uses the same
// index into movers_, halfSizes_ and boxes_.
RunFloor::RunFloor(FloorCounts counts, std::uint32_t seed) : moving_(counts.moving) {
    std::mt19937 rng(seed);
    auto uniform = [&](float lo, float hi) {
        return std::uniform_real_distribution<float>(lo, hi)(rng);
    };
    auto place = [&] {
        return plat::Vec3{uniform(-kHalfWidth, kHalfWidth), uniform(0, 6),
                          uniform(0, kTrackLength)};
    };

    for (int i = 0; i < counts.updated; ++i) movers_.push_back({place(), {0, 0, uniform(-30, 0)}});
    for (int i = 0; i < counts.colliders; ++i) {
        const plat::Vec3 c = place();
        const plat::Vec3 h{uniform(0.5f, 3), uniform(0.5f, 3), uniform(0.5f, 3)};
        boxes_.push_back({c - h, c + h});
        if (i < counts.moving) halfSizes_.push_back(h);
    }
    for (int i = 0; i < counts.casts; ++i)
        casters_.push_back({place(), plat::Vec3{uniform(-0.2f, 0.2f), 0, -1}.Normalized(), 60});
    for (int i = 0; i < counts.animators; ++i)
        anims_.push_back({uniform(0, 1), uniform(0.5f, 2), 0});
}

void RunFloor::Update(float dt) {
    for (Mover& m : movers_) {
        m.position += m.velocity * dt;
        // A mover at -51 returns at 349. One addition is enough while a step is short: at 30 units
        // a second and a dt of 1/45 it covers under 0.7.
        if (m.position.z < -50) m.position.z += kTrackLength;
    }
}

int RunFloor::Contacts() {
    // The moving boxes follow the first movers, then each is tested against every box.
    for (int i = 0; i < moving_; ++i) {
        const plat::Vec3 c = movers_[static_cast<std::size_t>(i)].position;
        const plat::Vec3 h = halfSizes_[static_cast<std::size_t>(i)];
        boxes_[static_cast<std::size_t>(i)] = {c - h, c + h};
    }
    // Swapping keeps the capacity of both vectors, so they stop allocating once grown.
    std::swap(pairs_, lastPairs_);
    pairs_.clear();
    const int n = static_cast<int>(boxes_.size());
    for (int i = 0; i < moving_; ++i) {
        const Box& a = boxes_[static_cast<std::size_t>(i)];
        // Starting at i + 1 tests two moving boxes against each other once, and still boxes are
        // never paired together. With 3 moving among 145 that is 144 + 143 + 142 = 429 tests.
        for (int j = i + 1; j < n; ++j) {
            const Box& b = boxes_[static_cast<std::size_t>(j)];
            if (a.lo.x <= b.hi.x && b.lo.x <= a.hi.x && a.lo.y <= b.hi.y && b.lo.y <= a.hi.y &&
                a.lo.z <= b.hi.z && b.lo.z <= a.hi.z)
                pairs_.emplace_back(i, j);
        }
    }
    // Enters and exits: the pairs are made in order, so a merge finds the differences.
    int changes = 0;
    std::size_t k = 0;
    // Old pairs smaller than p have ended, and a p without an equal has begun. From (0,5), (1,7)
    // to (0,5), (0,9), the loop counts (0,9) and the return adds the leftover (1,7), giving 2.
    for (const auto& p : pairs_) {
        while (k < lastPairs_.size() && lastPairs_[k] < p) ++k, ++changes;
        if (k < lastPairs_.size() && lastPairs_[k] == p)
            ++k;
        else
            ++changes;
    }
    return changes + static_cast<int>(lastPairs_.size() - k);
}

float RunFloor::Casts() const {
    float sum = 0;
    for (const Caster& c : casters_) {
        // A level ray has y direction 0 and so an infinite inverse: an origin strictly between the
        // box's y faces leaves the interval alone, and one outside them empties it.
        const plat::Vec3 inv{1 / c.direction.x, 1 / c.direction.y, 1 / c.direction.z};
        float nearest = c.range;
        for (const Box& b : boxes_) {
            // Starting t1 at the nearest hit so far rejects boxes farther away, so nearest can
            // only shrink.
            float t0 = 0, t1 = nearest;
            const float o[3] = {c.origin.x, c.origin.y, c.origin.z};
            const float d[3] = {inv.x, inv.y, inv.z};
            const float lo[3] = {b.lo.x, b.lo.y, b.lo.z}, hi[3] = {b.hi.x, b.hi.y, b.hi.z};
            for (int k = 0; k < 3; ++k) {
                const float ta = (lo[k] - o[k]) * d[k], tb = (hi[k] - o[k]) * d[k];
                t0 = std::max(t0, std::min(ta, tb));
                t1 = std::min(t1, std::max(ta, tb));
            }
            if (t0 <= t1) nearest = t0;
        }
        sum += nearest;
    }
    return sum;
}

int RunFloor::Animate(float dt) {
    int events = 0;
    for (Anim& a : anims_) {
        a.time += dt * a.speed;
        if (a.time >= 1) {
            // Keeps the overshoot, so 1.02 becomes 0.02 and the cycle length does not drift.
            a.time -= 1;
            a.state = (a.state + 1) % 3;
            ++events;
        }
    }
    return events;
}

float RunFloor::Frame(float dt) {
    const int changes = Contacts();
    Update(dt);
    const float reach = Casts();
    const int events = Animate(dt);
    // front() needs at least one mover, so counts.updated must be above 0.
    return reach + static_cast<float>(changes + events) + movers_.front().position.z;
}

}  // namespace bench
