#pragma once
// A short list of picture names to choose from, kept inside the component that holds it:
// splashes and clouds are made many times a minute, and a list on the heap would cost
// allocations each time. Names fit the string's own buffer, so copying one allocates
// nothing either. It fills from a list of names; past kMax the rest are left out.
#include <array>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace game {

class PictureNames {
public:
    static constexpr std::size_t kMax = 4;

    PictureNames() = default;
    PictureNames(std::initializer_list<std::string_view> names) { Fill(names.begin(), names.end()); }
    PictureNames(const std::vector<std::string>& names) { Fill(names.begin(), names.end()); }  // NOLINT: read as a list

    // `count` empty names: a picture is still chosen (and a random number drawn) from them.
    static PictureNames Blank(std::size_t count);

    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    const std::string& operator[](std::size_t i) const { return names_[i]; }
    const std::string* begin() const { return names_.data(); }
    const std::string* end() const { return names_.data() + count_; }

private:
    template <class It>
    void Fill(It first, It last) {
        for (; first != last && count_ < kMax; ++first) names_[count_++] = *first;
        if (first != last) LogLeftOut(static_cast<std::size_t>(last - first));
    }
    static void LogLeftOut(std::size_t leftOut);

    std::array<std::string, kMax> names_;
    std::size_t count_ = 0;
};

}  // namespace game
