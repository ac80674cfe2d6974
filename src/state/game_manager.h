#pragma once
// The small state component present in every scene that plays sound, vibrates or
// shows run results: creates the keys that need a first value, resets the last run's
// scores, loads the sound and vibration switches, starts the ad service, and holds the
// end-of-run gold calculation.
#include "platform/core/object.h"

#include <string>

namespace game {

class GameManager : public plat::Behaviour<GameManager> {
public:
    static plat::Handle<GameManager> GM_instance;

    std::string gameId;        // the ad service's game identifier (a setting)
    bool scoreUpdated = true;  // the last run's gold has not been paid yet

    bool MusicOn() const { return musicOn_; }
    void SetMusicOn(bool v) { musicOn_ = v; }
    bool VibrationOn() const { return vibrationOn_; }
    void SetVibrationOn(bool v) { vibrationOn_ = v; }
    int GameScore() const { return gameScore_; }
    void SetGameScore(int v) { gameScore_ = v; }
    int IngameCurrency() const { return ingameCurrency_; }
    void SetIngameCurrency(int v) { ingameCurrency_ = v; }
    bool doubleScore() const { return doubleScore_; }
    void SetDoubleScore(bool v) { doubleScore_ = v; }

    void Start() override;
    // The switches and scores, for the probe's dump.
    void Describe(Description& out) const override;
    // GameScore for the last run from "distTravelled", "deathCnt" and doubleScore.
    void SetGameEndScores();

    // Distance gold: distance x 0.05 in single precision, rounded half to even.
    static int DistanceGold(int distance);
    static int EndScore(int distance, int kills, bool doubled);

private:
    bool musicOn_ = false;
    bool vibrationOn_ = false;
    int gameScore_ = 0;
    int ingameCurrency_ = 0;
    bool doubleScore_ = false;
};

// Music and vibration as the game manager has them right now; false when the scene
// has no manager (so a scene without one stays silent rather than crashing).
bool MusicAllowed();
bool VibrationAllowed();

}  // namespace game
