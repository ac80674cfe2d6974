#pragma once
// A picture that shows one of the four posters, picked at random when it starts.
#include "platform/core/object.h"
#include "platform/core/ui.h"
#include "platform/ui/component_types.h"

#include <string>
#include <vector>

namespace game {

class PosterImg : public plat::Behaviour<PosterImg> {
public:
    static void Fields(plat::FieldTable<PosterImg>& f) { f.Field("posterImg", &PosterImg::posterImg); }

    plat::Handle<plat::UIImage> rend;  // found on start
    std::vector<std::string> posterImg = std::vector<std::string>(4);

    void Start() override;
};

}  // namespace game
