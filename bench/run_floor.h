#pragma once
// The run scene's frame as plain loops over flat arrays: the same counts of the same kinds
// of work as a frame with the track full (the census counters of BM_RunSceneFrame), with
// none of the engine's bookkeeping. What a real frame costs above this is overhead.
#include "platform/core/math.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace bench {

struct FloorCounts {
    int updated = 850;    // components whose Update runs
    int animators = 80;   // advanced, with a state change now and then
    int colliders = 145;  // boxes in the contact pass and under the ray casts
    int moving = 3;       // of those, the ones that move (hero, shots)
    int casts = 20;       // laser ray casts a frame
};

class RunFloor {
public:
    explicit RunFloor(FloorCounts counts = {}, std::uint32_t seed = 1);

    // One frame: updates, contacts (with enter and exit against the last frame), ray
    // casts, animation. Returns a value that depends on all of it, so none of it can be
    // optimised away.
    float Frame(float dt);

private:
    struct Mover {  // what an updated component keeps
        plat::Vec3 position, velocity;
    };
    struct Box {
        plat::Vec3 lo, hi;
    };
    struct Caster {
        plat::Vec3 origin, direction;
        float range;
    };
    struct Anim {
        float time, speed;
        int state;
    };

    void Update(float dt);
    int Contacts();
    float Casts() const;
    int Animate(float dt);

    std::vector<Mover> movers_;
    std::vector<Box> boxes_;             // the moving ones first
    std::vector<plat::Vec3> halfSizes_;  // of the moving boxes
    std::vector<std::pair<int, int>> pairs_, lastPairs_;
    std::vector<Caster> casters_;
    std::vector<Anim> anims_;
    int moving_;
};

}  // namespace bench
