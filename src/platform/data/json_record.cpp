/*
 * Parses JSON text under size and depth caps and builds the one-line messages that schema reads
 * produce. Text goes through ParseDocument first; the schema templates then walk the parsed object
 * with a Context, calling Fail and Note as they meet problems. With `faults` unset, the first
 * error is kept and reading stops; with it set, problems are collected up to a cap and reading
 * goes on. AddDroppedLine belongs after such a walk, since it reports the final count. MergeFaults
 * works on finished lines, using their key paths to drop repeats.
 */
#include "platform/data/json_record.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace plat::json {

std::string Bounds::Describe() const {
    // An infinite end counts as no limit, so AtLeast(0) reads "of 0 or more". The phrases are
    // worded to follow a type name, as in "an int from 1 to 100".
    const bool hasLow = std::isfinite(low), hasHigh = std::isfinite(high);
    if (hasLow && hasHigh)
        return lowOpen ? fmt::format("above {} and at most {}", low, high)
                       : fmt::format("from {} to {}", low, high);
    if (hasLow) return lowOpen ? fmt::format("above {}", low) : fmt::format("of {} or more", low);
    if (hasHigh) return fmt::format("of at most {}", high);
    return "of any size";
}

namespace detail {

namespace {

void Add(Context& ctx, const std::string& path, std::string line, std::string means = {}) {
    // Callers check that `faults` is set before coming here. Once the cap is reached, a problem
    // only raises the count that AddDroppedLine reports.
    if (ctx.faults->size() >= kMaxFaults) {
        ++ctx.dropped;
        return;
    }
    ctx.faults->push_back({path, std::move(line), std::move(means)});
}

// The cast matters because std::tolower is undefined for negative values, which bytes above 127
// become where char is signed.
char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// Optimal string alignment distance: insertions, deletions, substitutions and swaps of
// neighbours each cost one; letters compare without case.
std::size_t EditDistance(std::string_view a, std::string_view b) {
    const std::size_t n = a.size(), m = b.size();
    // Three rows suffice: a swap looks back two rows. For "form" and "from", i = 3 and j = 3 take
    // prev2[1] + 1 = 0 + 1, so the distance is 1.
    std::vector<std::size_t> prev2(m + 1), prev(m + 1), cur(m + 1);
    for (std::size_t j = 0; j <= m; ++j) prev[j] = j;
    for (std::size_t i = 1; i <= n; ++i) {
        cur[0] = i;
        for (std::size_t j = 1; j <= m; ++j) {
            const bool same = Lower(a[i - 1]) == Lower(b[j - 1]);
            cur[j] = std::min({prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + (same ? 0 : 1)});
            if (i > 1 && j > 1 && Lower(a[i - 1]) == Lower(b[j - 2]) && Lower(a[i - 2]) == Lower(b[j - 1]))
                cur[j] = std::min(cur[j], prev2[j - 2] + 1);
        }
        std::swap(prev2, prev);
        std::swap(prev, cur);
    }
    // The rotation has just moved the last row into `prev`; when `a` is empty it still holds the
    // first row, giving m.
    return prev[m];
}

}  // namespace

bool Context::Fail(const std::string& path, std::string_view expected, const nlohmann::json& found,
                   std::string_view note) {
    std::string line = fmt::format("{}: key \"{}\": expected {}, found {}{}", file, path, expected,
                                   DescribeValue(found), note);
    if (faults) {
        Add(*this, path, std::move(line));
        // True lets the caller carry on to the next element or field, with the refused value left
        // at its default.
        return true;
    }
    if (error.empty()) error = std::move(line);
    return false;
}

void Context::Note(const std::string& path, std::string_view what, std::string means) {
    if (faults) Add(*this, path, fmt::format("{}: key \"{}\": {}", file, path, what), std::move(means));
}

void AddDroppedLine(Context& ctx) {
    if (ctx.faults && ctx.dropped > 0) {
        // Pushed directly, not through Add, which would drop this line too because the list is
        // already full.
        ctx.faults->push_back(
            {{}, fmt::format("{}: {} more {} not listed", ctx.file, ctx.dropped,
                             ctx.dropped == 1 ? "problem" : "problems")});
    }
}

// The result points into `known`, so it must not outlive those strings.
std::string_view NearestKey(std::string_view key, const std::vector<std::string>& known) {
    // A key far longer than any known one is nothing like them; no need to measure it.
    constexpr std::size_t kLongest = 256;
    std::string_view best;
    std::size_t bestDistance = SIZE_MAX;
    for (const std::string& k : known) {
        const std::size_t d = key.size() > kLongest ? key.size() : EditDistance(key, k);
        if (d < bestDistance) {
            bestDistance = d;
            best = k;
        }
    }
    return best;
}

std::string ShownKey(std::string_view key) {
    constexpr std::size_t kShown = 40;
    std::string cut(key);
    if (cut.size() > kShown) {
        std::size_t at = kShown;
        while (at > 0 && (static_cast<unsigned char>(cut[at]) & 0xC0) == 0x80) --at;
        cut = cut.substr(0, at) + "...";
    }
    // The parser has checked the key is UTF-8, so dump() cannot throw here.
    const std::string quoted = nlohmann::json(cut).dump();
    // The outer quotes that dump() adds come off because Note puts its own around the path.
    return quoted.substr(1, quoted.size() - 2);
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

std::string KeyOfLine(std::string_view line) {
    constexpr std::string_view kMark = ": key \"";
    const auto start = line.find(kMark);
    if (start == std::string_view::npos) return {};
    const auto from = start + kMark.size();
    const auto end = line.find("\": ", from);
    if (end == std::string_view::npos) return {};
    return std::string(line.substr(from, end - from));
}

std::vector<Fault> FaultsOfLines(const std::vector<std::string>& lines) {
    std::vector<Fault> out;
    out.reserve(lines.size());
    for (const auto& line : lines) out.push_back({KeyOfLine(line), line});
    return out;
}

std::vector<std::string> MergeFaults(const std::vector<Fault>& audit, const std::vector<Fault>& loader) {
    // "gunRange" covers "gunRange" and "gunRange[4]", not "gunRanges" nor "gunRange[4].x".
    auto covers = [](std::string_view outer, std::string_view key) {
        // An empty path must cover nothing: most audit faults have an empty `means`, which would
        // otherwise suppress loader lines that name no key.
        if (outer.empty() || key.substr(0, outer.size()) != outer) return false;
        std::string_view rest = key.substr(outer.size());
        if (rest.empty()) return true;
        // For "gunRange[4]" the rest is "[4]", whose inside is all digits. Only one index is
        // accepted: "[1][2]" leaves "1][2" and fails.
        if (rest.front() != '[' || rest.back() != ']' || rest.size() < 3) return false;
        rest = rest.substr(1, rest.size() - 2);
        return std::all_of(rest.begin(), rest.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    std::vector<std::string> lines;
    for (const Fault& f : audit) {
        // Comparing whole lines also catches repeats without a key, such as the same parse error
        // from both sides.
        const bool explained = std::any_of(loader.begin(), loader.end(), [&](const Fault& l) {
            return covers(l.key, f.key) || l.line == f.line;
        });
        if (!explained) lines.push_back(f.line);
    }
    for (const Fault& f : loader) {
        // If the audit reports "sped" as meaning "speed", a loader line about "speed" is left out.
        const bool misspelt = std::any_of(audit.begin(), audit.end(),
                                          [&](const Fault& a) { return covers(a.means, f.key); });
        if (!misspelt) lines.push_back(f.line);
    }
    return lines;
}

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
        // The parser passes the depth of the parent, 0 for the top level. With a cap of 64, the
        // 64th nested container arrives as 63 and passes; the next arrives as 64 and sets the
        // flag, which stays set.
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
        // Text that is both too deep and malformed further on is reported as too deep.
        if (tooDeep) return deepError();
        // what() is "[json.exception.parse_error.101] parse error at line L, column C: ..."
        std::string_view what = e.what();
        if (auto close = what.find("] "); close != std::string_view::npos) what.remove_prefix(close + 2);
        return R::Failure(fmt::format("{}: malformed JSON: {}", fileName, what));
    }
    // Refusing a value in the callback discards it without an exception, so a parse that returns
    // normally still needs this check.
    if (tooDeep) return deepError();
    if (!doc.is_object()) {
        return R::Failure(fmt::format("{}: the top level must be an object, found {}", fileName,
                                      detail::DescribeValue(doc)));
    }
    return R::Success(std::move(doc));
}

}  // namespace plat::json
