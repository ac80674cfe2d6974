#pragma once
// Everything a scene's components can reach besides the scene itself. The engine owns
// the services and fills this once; a component gets it through ctx().
#include "platform/core/device_settings.h"
#include "platform/core/services.h"

namespace plat {

class Prefs;
class TextAssets;
class EventLog;
class Scheduler;
class AudioOut;

struct Context {
    Time* time = nullptr;
    Input* input = nullptr;
    Screen* screen = nullptr;
    Prefs* prefs = nullptr;
    Scheduler* scheduler = nullptr;
    Random* random = nullptr;
    Clock* clock = nullptr;
    Application* app = nullptr;
    Vibration* vibration = nullptr;
    AdService* ads = nullptr;
    Analytics* analytics = nullptr;
    PhysicsQuery* physics = nullptr;
    SceneLoader* scenes = nullptr;
    TextAssets* assets = nullptr;
    Settings* settings = nullptr;
    DeviceSettings* device = nullptr;
    EventLog* events = nullptr;
    AudioOut* audio = nullptr;
};

}  // namespace plat
