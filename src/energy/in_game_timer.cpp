#include "energy/in_game_timer.h"

#include "platform/core/assets_api.h"
#include "platform/core/log.h"
#include "platform/core/prefs_api.h"
#include "run/game_play.h"
#include "screens/home_screen.h"
#include "state/game_data.h"
#include "state/pref_keys.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

constexpr const char* kTag = "InGameTimer";
constexpr const char* kZero = "00 : 00";

void RaiseEnergyChanged() {
    if (HomeScreen* home = HomeScreen::instance.Get()) home->changeEnergy = true;
    if (GamePlay* gp = GamePlay::instance.Get()) gp->energyChange = true;
}

}  // namespace

plat::Handle<InGameTimer> InGameTimer::instance;

plat::MethodTable InGameTimer::DeclareMethods() {
    return plat::MethodTable().Add("ClickTimer", &InGameTimer::ClickTimer);
}

std::int64_t InGameTimer::maxTime() const {
    return std::int64_t{interval_} * (kFullEnergy - std::int64_t{ctx().prefs->GetInt(keys::Energy)});
}

void InGameTimer::SetText(const std::string& s) {
    if (plat::UIText* t = txt.Get()) t->text = s;
}

std::int64_t InGameTimer::Now() const { return ctx().clock->Now().ToEpochSeconds(); }

void InGameTimer::StoreTimeDate() {
    SetText(kZero);
    const plat::DateTime now = ctx().clock->Now();
    plat::Prefs& prefs = *ctx().prefs;
    prefs.SetInt(keys::PresentYear, now.year);
    prefs.SetInt(keys::PresentMonth, now.month);
    prefs.SetInt(keys::PresentDay, now.day);
    prefs.SetInt(keys::PresentHour, now.hour);
    prefs.SetInt(keys::PresentMin, now.minute);
    prefs.SetInt(keys::PresentSec, now.second);
}

std::optional<std::int64_t> InGameTimer::StoredMoment() const {
    const plat::Prefs& prefs = *ctx().prefs;
    plat::DateTime t;
    t.year = prefs.GetInt(keys::PresentYear);
    t.month = prefs.GetInt(keys::PresentMonth);
    t.day = prefs.GetInt(keys::PresentDay);
    t.hour = prefs.GetInt(keys::PresentHour);
    t.minute = prefs.GetInt(keys::PresentMin);
    t.second = prefs.GetInt(keys::PresentSec);
    // Ranges first, so the calendar arithmetic only ever sees a plausible date; the round
    // trip then refuses days a month does not have (the 30th of February).
    const bool inRange = t.year >= plat::DateTime::kMinYear && t.year <= plat::DateTime::kMaxYear && t.month >= 1 &&
                         t.month <= 12 && t.day >= 1 && t.day <= 31 && t.hour >= 0 && t.hour <= 23 && t.minute >= 0 &&
                         t.minute <= 59 && t.second >= 0 && t.second <= 59;
    if (!inRange) return std::nullopt;
    const std::int64_t s = t.ToEpochSeconds();
    if (plat::DateTime::FromEpochSeconds(s) != t) return std::nullopt;
    return s;
}

bool InGameTimer::LoadInterval() {
    interval_ = 0;
    refilling_ = false;
    auto text = ctx().assets ? ctx().assets->LoadText(kGameAssetsAsset) : std::nullopt;
    if (!text) {
        plat::log::Error(kTag, "cannot load the text asset \"{}\"; energy does not refill by time",
                         kGameAssetsAsset);
        return false;
    }
    auto record = ParseGameAssets(*text, kGameAssetsFile);
    if (!record.ok()) {
        plat::log::Error(kTag, "{}; energy does not refill by time", record.error());
        return false;
    }
    interval_ = record.value().homeAdsUpdateTime;
    if (interval_ <= 0) {
        // Zero would divide by zero and grant a unit every second; a negative one, too.
        plat::log::Error(kTag, "the refill interval homeAdsUpdateTime is {} minutes; energy does not refill by time",
                         interval_);
        return false;
    }
    refilling_ = true;
    return true;
}

void InGameTimer::CheckTotalSecs() {
    plat::Prefs& prefs = *ctx().prefs;
    if (prefs.GetInt(keys::TimeCaluculate) == 0) {
        StoreTimeDate();
        prefs.SetInt(keys::TimeCaluculate, 1);
        travelTime = 0;
        return;
    }

    const std::int64_t now = Now();
    std::optional<std::int64_t> stored = StoredMoment();
    if (!stored) {
        plat::log::Warn(kTag, "the stored start of the refill interval ({}-{}-{} {}:{}:{}) is not a date; counting from now",
                        prefs.GetInt(keys::PresentYear), prefs.GetInt(keys::PresentMonth),
                        prefs.GetInt(keys::PresentDay), prefs.GetInt(keys::PresentHour),
                        prefs.GetInt(keys::PresentMin), prefs.GetInt(keys::PresentSec));
        StoreTimeDate();
        stored = now;
    }
    travelTime = now - *stored;

    const int energy = prefs.GetInt(keys::Energy);
    if (energy >= kFullEnergy || !refilling_) return;

    // A clock set back before the stored start counts as no time at all until it has caught
    // up again, so the countdown never shows more than one interval nor a minus sign.
    const std::int64_t elapsed = std::max<std::int64_t>(travelTime, 0);
    secs = static_cast<int>(60 - elapsed % 60);
    const double minutes = static_cast<double>(elapsed) / 60.0;
    const double left = std::trunc(static_cast<double>(maxTime()) - minutes) -
                        static_cast<double>(std::int64_t{interval_} * (kFullEnergy - 1 - std::int64_t{energy}));
    mins = static_cast<int>(std::clamp(left, -1.0, static_cast<double>(interval_)));

    // Strictly more than one interval: exactly one still shows "00 : 00" for its last second.
    const bool focused = ctx().app && ctx().app->HasFocus();
    if (focused && travelTime > std::int64_t{interval_} * 60) {
        StoreTimeDate();
        // The figures above belong to the interval just paid; the new one reads full.
        mins = interval_;
        secs = 60;
        if (energy <= kFullEnergy - 1) {
            prefs.SetInt(keys::Energy, energy + 1);
            RaiseEnergyChanged();
        }
    }
}

void InGameTimer::Start() {
    if (!instance) instance = this;
    txt = GetComponent<plat::UIText>();
    if (!ctx().prefs || !ctx().clock) {
        plat::log::Error(kTag, "no preference store or clock in this scene; energy does not refill by time");
        SetText(kZero);
        return;
    }
    if (!LoadInterval()) {
        SetText(kZero);
        return;
    }

    CheckTotalSecs();
    // The time away, in whole intervals, as it was before the check above restarted the
    // interval. The check already granted one of them; the rest are caught up here.
    const std::int64_t whole = travelTime > 0 ? travelTime / (std::int64_t{interval_} * 60) : 0;
    plat::Prefs& prefs = *ctx().prefs;
    const int energy = prefs.GetInt(keys::Energy);
    if (energy <= kFullEnergy - 1 && whole >= 1) {
        prefs.SetInt(keys::Energy, static_cast<int>(std::min<std::int64_t>(kFullEnergy, energy + whole - 1)));
        if (HomeScreen* home = HomeScreen::instance.Get()) home->fullEnergy = true;
    }
    SetText(kZero);
    Invoke("ClickTimer", 0.01f);
}

std::string InGameTimer::Format(int m, int s) {
    const std::string minutes = m <= 0 ? "00" : m <= 9 ? "0" + std::to_string(m) : std::to_string(m);
    const std::string seconds = s <= 0 ? "00" : s <= 9 ? "0" + std::to_string(s) : s == 60 ? "00" : std::to_string(s);
    return minutes + " : " + seconds;
}

void InGameTimer::ClickTimer() {
    CheckTotalSecs();
    Invoke("ClickTimer", 1.0f);
    if (mins <= 0) mins = 0;
    SetText(Format(mins, secs));
}

void InGameTimer::Describe(Description& out) const {
    out.emplace_back("interval", interval_);
    out.emplace_back("refilling", refilling_);
    out.emplace_back("travelTime", static_cast<int>(std::clamp<std::int64_t>(travelTime, INT32_MIN, INT32_MAX)));
    out.emplace_back("mins", mins);
    out.emplace_back("secs", secs);
}

}  // namespace game
