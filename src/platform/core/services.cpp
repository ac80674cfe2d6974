/*
 * Carries out resolution changes, random draws and calendar arithmetic, and gives result and
 * status values their names. Every random draw advances the same engine, so the number and order
 * of draws decide what later ones return. The two epoch conversions are inverses for real dates,
 * and parsing relies on that to refuse impossible ones.
 */
#include "platform/core/services.h"

#include <fmt/format.h>

#include <cstdio>

namespace plat {

void Screen::SetResolution(int w, int h, bool fullScreen) {
    // A size that is not positive changes nothing and makes no callback.
    if (w <= 0 || h <= 0) return;
    width_ = w;
    height_ = h;
    fullScreen_ = fullScreen;
    if (onResolutionChanged) onResolutionChanged(w, h, fullScreen);
}

// Takes the top bits of one draw; bits must be 1 to 64, as a shift by 64 is undefined.
std::uint64_t Random::NextBits(int bits) { return engine_() >> (64 - bits); }

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Rejection sampling keeps every value equally likely.
    const std::uint64_t span =
        static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    // The largest multiple of span that fits: draws from here up would favour the low results. For
    // span 6 the top four values are drawn again.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    std::uint64_t r;
    do r = engine_();
    while (r >= limit);
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) + static_cast<std::int64_t>(r % span));
}

// 24 bits fit a float exactly, and dividing by the largest of them lets the result reach 1.
float Random::Value() { return static_cast<float>(NextBits(24)) / static_cast<float>((1u << 24) - 1); }

float Random::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * Value();
}

namespace {
// Days from 1970-01-01 to a civil date (proleptic Gregorian).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, so January and February belong to the year before and a leap
    // day comes last.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1970-01-01, era is 4 and doe is 135080: 584388 + 135080 - 719468 gives day 0.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}
}  // namespace

std::int64_t DateTime::ToEpochSeconds() const {
    return DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * 86400 +
           hour * 3600 + minute * 60 + second;
}

DateTime DateTime::FromEpochSeconds(std::int64_t s) {
    std::int64_t days = s / 86400;
    std::int64_t rem = s % 86400;
    // Division rounds toward zero, so times before the epoch borrow a day: -1 becomes day -1,
    // 23:59:59.
    if (rem < 0) {
        rem += 86400;
        --days;
    }
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(days - era * 146097);
    // Takes out the leap days before dividing; the last term keeps day 146096, the end of an era,
    // in year 399 instead of 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    DateTime t;
    t.year = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2));
    t.month = static_cast<int>(m);
    t.day = static_cast<int>(d);
    t.hour = static_cast<int>(rem / 3600);
    t.minute = static_cast<int>(rem % 3600 / 60);
    t.second = static_cast<int>(rem % 60);
    return t;
}

std::optional<DateTime> DateTime::Parse(std::string_view iso) {
    // Fixed places: sscanf would take signs, blanks, short fields and trailing junk.
    constexpr std::string_view kShape = "dddd-dd-ddTdd:dd:dd";
    // Checked first, so that the loop below can index both strings.
    if (iso.size() != kShape.size()) return std::nullopt;
    for (std::size_t i = 0; i < kShape.size(); ++i) {
        const char c = iso[i];
        const char want = kShape[i];
        const bool ok = want == 'd' ? c >= '0' && c <= '9' : want == 'T' ? c == 'T' || c == ' ' : c == want;
        if (!ok) return std::nullopt;
    }
    auto number = [&](std::size_t at, std::size_t len) {
        int v = 0;
        for (std::size_t i = at; i < at + len; ++i) v = v * 10 + (iso[i] - '0');
        return v;
    };
    DateTime t{number(0, 4), number(5, 2), number(8, 2), number(11, 2), number(14, 2), number(17, 2)};
    if (t.year < kMinYear || t.year > kMaxYear || t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 ||
        t.hour > 23 || t.minute > 59 || t.second > 59)
        return std::nullopt;
    // Reject dates such as 02-30 by a round trip.
    if (FromEpochSeconds(t.ToEpochSeconds()) != t) return std::nullopt;
    return t;
}

std::string DateTime::ToString() const {
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", year, month, day, hour, minute, second);
}

const char* ShowResultName(ShowResult r) {
    switch (r) {
        case ShowResult::Failed: return "Failed";
        case ShowResult::Skipped: return "Skipped";
        case ShowResult::Finished: return "Finished";
    }
    // Reached only by a value outside the enumerators.
    return "Failed";
}

const char* ProgressionStatusName(ProgressionStatus s) {
    switch (s) {
        case ProgressionStatus::Start: return "start";
        case ProgressionStatus::Complete: return "complete";
        case ProgressionStatus::Fail: return "fail";
    }
    return "start";
}

}  // namespace plat
