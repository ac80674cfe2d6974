#pragma once
// Methods callable by name (scheduled calls, animation events), registered once per
// class. An unknown name is a log line, never a crash.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

class Component;

class MethodTable {
public:
    using Fn = std::function<void(Component&, const std::string& arg)>;
    struct Entry {
        std::string name;
        Fn fn;
    };

    template <class T>
    MethodTable& Add(std::string name, void (T::*method)()) {
        entries_.push_back({std::move(name), [method](Component& c, const std::string&) {
                                (static_cast<T&>(c).*method)();
                            }});
        return *this;
    }
    // Animation events may pass one string argument (a clip name, for instance).
    template <class T>
    MethodTable& Add(std::string name, void (T::*method)(const std::string&)) {
        entries_.push_back({std::move(name), [method](Component& c, const std::string& arg) {
                                (static_cast<T&>(c).*method)(arg);
                            }});
        return *this;
    }

    const Entry* Find(std::string_view name) const {
        for (const auto& e : entries_)
            if (e.name == name) return &e;
        return nullptr;
    }
    bool empty() const { return entries_.empty(); }

private:
    std::vector<Entry> entries_;
};

}  // namespace plat
