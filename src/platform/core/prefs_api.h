#pragma once
// The preference store as the game sees it: a flat map of string keys to int, float
// or string. A missing int reads 0, a missing float 0, a missing string "". Writes take
// effect at once for every reader; persistence is the store's business.
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace plat {

using PrefValue = std::variant<int, float, std::string>;

class Prefs {
public:
    virtual ~Prefs() = default;
    virtual int GetInt(std::string_view key, int fallback = 0) const = 0;
    virtual float GetFloat(std::string_view key, float fallback = 0.0f) const = 0;
    virtual std::string GetString(std::string_view key, std::string_view fallback = {}) const = 0;
    virtual void SetInt(std::string_view key, int value) = 0;
    virtual void SetFloat(std::string_view key, float value) = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;
    virtual bool HasKey(std::string_view key) const = 0;
    virtual void DeleteKey(std::string_view key) = 0;
    virtual void DeleteAll() = 0;
    // Every key with its value, sorted by key (for dumps and tests).
    virtual std::map<std::string, PrefValue, std::less<>> Snapshot() const = 0;
};

}  // namespace plat
