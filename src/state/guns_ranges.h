#pragma once
// Owns the parsed "Guns" record for its scene and shares it with every reader. It must
// come before the scene's other readers in creation order, so it parses first.
#include "platform/core/object.h"
#include "state/game_data.h"

#include <string>

namespace game {

class GunsRanges : public plat::Behaviour<GunsRanges> {
public:
    static plat::Handle<GunsRanges> instance;

    std::string jsonGunsString;  // the asset's text as loaded

    const JsonGunsTextReader& jsonGunsValues() const { return values_; }
    bool loaded() const { return loaded_; }

    void Awake() override;
    void Start() override;

private:
    void Load();
    JsonGunsTextReader values_;
    bool loaded_ = false;
    bool attempted_ = false;
};

}  // namespace game
