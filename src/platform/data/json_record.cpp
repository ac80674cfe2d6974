#include "platform/data/json_record.h"

#include <fmt/format.h>

namespace plat::json {
namespace detail {

bool Context::Fail(const std::string& path, std::string_view expected, const nlohmann::json& found,
                   std::string_view note) {
    if (error.empty()) {
        error = fmt::format("{}: key \"{}\": expected {}, found {}{}", file, path, expected,
                            DescribeValue(found), note);
    }
    return false;
}

std::string DescribeValue(const nlohmann::json& value) {
    switch (value.type()) {
        case nlohmann::json::value_t::null: return "null";
        case nlohmann::json::value_t::object: return "an object";
        case nlohmann::json::value_t::array: return "an array";
        case nlohmann::json::value_t::string: {
            // Long strings are cut (on a UTF-8 boundary) so one bad value cannot flood the log.
            constexpr std::size_t kShown = 24;
            const auto& s = value.get_ref<const std::string&>();
            if (s.size() <= kShown) return fmt::format("a string \"{}\"", s);
            std::size_t cut = kShown;
            while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;
            return fmt::format("a string \"{}...\"", s.substr(0, cut));
        }
        default: return value.dump();  // numbers and booleans print as written
    }
}

}  // namespace detail

Result<nlohmann::json> ParseDocument(std::string_view text, std::string_view fileName,
                                     const Limits& limits) {
    using R = Result<nlohmann::json>;
    if (text.size() > limits.maxBytes) {
        return R::Failure(fmt::format("{}: {} bytes is over the {}-byte limit", fileName,
                                      text.size(), limits.maxBytes));
    }

    // The parser itself is iterative; the callback only has to notice the depth and drop
    // anything below the cap so a hostile file cannot build a deep tree.
    bool tooDeep = false;
    auto guard = [&](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
        if (event != nlohmann::json::parse_event_t::object_start &&
            event != nlohmann::json::parse_event_t::array_start) {
            return !tooDeep;
        }
        if (depth + 1 > limits.maxDepth) tooDeep = true;
        return !tooDeep;
    };
    auto deepError = [&] {
        return R::Failure(
            fmt::format("{}: nesting is deeper than the {}-level limit", fileName, limits.maxDepth));
    };

    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text.begin(), text.end(), guard);
    } catch (const nlohmann::json::exception& e) {
        if (tooDeep) return deepError();
        // what() is "[json.exception.parse_error.101] parse error at line L, column C: ..."
        std::string_view what = e.what();
        if (auto close = what.find("] "); close != std::string_view::npos) what.remove_prefix(close + 2);
        return R::Failure(fmt::format("{}: malformed JSON: {}", fileName, what));
    }
    if (tooDeep) return deepError();
    if (!doc.is_object()) {
        return R::Failure(fmt::format("{}: the top level must be an object, found {}", fileName,
                                      detail::DescribeValue(doc)));
    }
    return R::Success(std::move(doc));
}

}  // namespace plat::json
