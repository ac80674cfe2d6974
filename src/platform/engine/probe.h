#pragma once
// The headless probe's tools: a per-frame input script and a JSON dump of what a run
// observed. Both are plain data so that a bug report can carry them.
#include "platform/engine/engine.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace plat {

// One line of an input script:  <frame> <action> [arguments]   (# starts a comment)
//   press X Y      a press begins at (X, Y) pixels from the bottom-left and stays held
//   press-on OBJ   a press begins on the object with that name or /path
//   hold X Y       the held press moves to (X, Y)
//   release [X Y]  the press ends (optionally at a new position)
//   tap X Y        press on this frame, release on the next
//   tap-on OBJ     the same on an object
//   tilt V         device acceleration x from this frame on (-1 .. 1 steers)
//   back           the back key goes down on this frame
//   type TEXT...   the rest of the line is typed (words joined by single spaces), for
//                  the focused input field
//   key NAME       a key on this frame: backspace (one character erased) or enter
struct ScriptAction {
    std::uint64_t frame = 0;
    std::string verb;
    float x = 0, y = 0;
    bool hasPosition = false;
    std::string target;
    float value = 0;
    int line = 0;
};

struct ScriptParse {
    std::vector<ScriptAction> actions;
    std::vector<std::string> errors;  // one line per problem, with its line number
};
ScriptParse ParseInputScript(const std::string& text);

class ScriptedInput : public InputSource {
public:
    explicit ScriptedInput(std::vector<ScriptAction> actions, std::unique_ptr<InputSource> base = nullptr);
    InputState Sample(Engine& engine, GameObject*& forcedTarget) override;

private:
    std::vector<ScriptAction> actions_;
    std::size_t next_ = 0;
    std::unique_ptr<InputSource> base_;
    bool held_ = false;
    bool releaseNext_ = false;
    Vec2 position_;
    Vec3 tilt_;
    bool tiltSet_ = false;
};

// Parses "KEY=VALUE": an integer literal is stored as an int, a decimal number as a
// float, anything else (or a value in double quotes) as a string.
bool ApplyPrefAssignment(Prefs& prefs, const std::string& assignment, std::string& error);

// The current scene, the frame, the store, the objects and the event log. Besides its
// place, an object shows its rotation and scale, an interface element its rectangle and
// control state, an animator its state, time and parameters, a sound source its clip,
// and each component what its Describe gives, under "state" by class name. Every string
// and key is valid UTF-8 (other bytes become U+FFFD), so anyone can dump the result.
nlohmann::json DumpState(Engine& engine);

}  // namespace plat
