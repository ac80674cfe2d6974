#pragma once
// Varies a set's contents: of its alternatives, exactly one is shown.
#include "platform/core/object.h"

#include <vector>

namespace game {

class RandomSpawner : public plat::Component {
public:
    std::vector<plat::Handle<plat::GameObject>> objects =
        std::vector<plat::Handle<plat::GameObject>>(2);

    void Start() override;
};

}  // namespace game
