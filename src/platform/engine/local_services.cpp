/*
 * Provides the engine's clocks, application, vibration, ad, analytics and settings services on the
 * local machine. Requests for pages, vibration, ads and analytics go into the shared event log,
 * and optional hooks carry some of them on to the device. Ad results are queued by Show and
 * delivered by Tick, which the engine calls once a frame. Analytics also appends to a file until
 * that file proves unusable, and settings merge in layers below the environment.
 */
#include "platform/engine/local_services.h"

#include "platform/core/log.h"
#include "platform/data/json_text.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <ctime>
#include <fstream>

namespace plat {

// The match is exact and case-sensitive. The words are the ones AdsModeName returns, so a new mode
// has to be added to both.
std::optional<AdsMode> ParseAdsMode(std::string_view s) {
    if (s == "ready") return AdsMode::Ready;
    if (s == "unready") return AdsMode::Unready;
    if (s == "offline") return AdsMode::Offline;
    if (s == "skip") return AdsMode::Skip;
    if (s == "fail") return AdsMode::Fail;
    return std::nullopt;
}

const char* AdsModeName(AdsMode m) {
    switch (m) {
        case AdsMode::Ready: return "ready";
        case AdsMode::Unready: return "unready";
        case AdsMode::Offline: return "offline";
        case AdsMode::Skip: return "skip";
        case AdsMode::Fail: return "fail";
    }
    return "ready";
}

DateTime SystemClock::Now() const {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    // tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

DateTime SteppedClock::Now() const {
    // The cast drops the fraction: after 2.9 unscaled seconds the clock has moved by 2.
    return DateTime::FromEpochSeconds(start_ + offset_ + static_cast<std::int64_t>(time_.unscaledTime()));
}

void LocalApplication::Quit() {
    if (!quit_) log::Info("app", "quit requested");
    quit_ = true;
}

void LocalApplication::OpenURL(std::string_view url) {
    std::string u(url);
    bool web = u.rfind("https://", 0) == 0 || u.rfind("http://", 0) == 0;
    // The unsigned parameter matters: where char is signed, bytes from 0x80 up would be negative
    // and be refused along with spaces and control characters.
    bool clean = std::none_of(u.begin(), u.end(), [](unsigned char c) { return c < 0x21 || c == 0x7f; });
    // Refused addresses are recorded too. "yes" means that the address passed both checks, whether
    // or not an opener is set.
    events_.Add("url", {{"url", u}, {"opened", web && clean ? "yes" : "no"}});
    if (!web || !clean) {
        log::Warn("app", "refused to open \"{}\": only plain http(s) addresses are opened", u);
        return;
    }
    log::Info("app", "open page {}", u);
    if (opener) opener(u);
}

void LocalVibration::Vibrate(int milliseconds) {
    events_.Add("vibration", {{"ms", std::to_string(milliseconds)}});
    log::Debug("vibration", "{} ms", milliseconds);
    if (rumble) rumble(milliseconds);
}

void LocalAds::Initialize(std::string_view gameId) {
    initialized_ = true;
    events_.Add("ad", {{"action", "initialize"}, {"gameId", std::string(gameId)}});
}

// Skip and Fail count as ready because their video runs its full time and differs only in the
// result.
bool LocalAds::IsReady(std::string_view) const {
    return mode_ == AdsMode::Ready || mode_ == AdsMode::Skip || mode_ == AdsMode::Fail;
}

void LocalAds::Show(std::string_view placement, std::function<void(ShowResult)> onResult) {
    // Fail, Unready and Offline keep this starting value.
    ShowResult r = ShowResult::Failed;
    if (mode_ == AdsMode::Ready) r = ShowResult::Finished;
    if (mode_ == AdsMode::Skip) r = ShowResult::Skipped;
    events_.Add("ad", {{"action", "show"}, {"placement", std::string(placement)},
                       {"ready", IsReady(placement) ? "yes" : "no"}});
    // Nothing can be shown without a ready placement: fail on the next frame.
    int frames = IsReady(placement) ? kVideoFrames : 1;
    pending_.push_back({frames, std::string(placement), r, std::move(onResult)});
}

void LocalAds::Tick() {
    // Due entries leave pending_ before a callback runs. A callback that calls Show pushes into
    // pending_, which would invalidate the iterator if it ran inside the loop.
    std::vector<Pending> due;
    for (auto it = pending_.begin(); it != pending_.end();) {
        // An entry queued with 1 is due on the first Tick after Show.
        if (--it->framesLeft <= 0) {
            due.push_back(std::move(*it));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    // Callbacks may ask for another video; it joins pending_ for a later frame.
    for (auto& p : due) {
        events_.Add("ad", {{"action", "result"}, {"placement", p.placement},
                           {"result", ShowResultName(p.result)}});
        if (p.callback) p.callback(p.result);
    }
}

void LocalAnalytics::Initialize() { events_.Add("analytics", {{"action", "initialize"}}); }

void LocalAnalytics::Progression(ProgressionStatus status, std::string_view name,
                                 std::optional<int> score) {
    std::vector<std::pair<std::string, std::string>> fields{
        {"status", ProgressionStatusName(status)}, {"name", std::string(name)}};
    if (score) fields.emplace_back("score", std::to_string(*score));
    events_.Add("analytics", fields);
    if (!file_) return;
    nlohmann::json line{{"time", clock_.Now().ToString()},
                        {"status", ProgressionStatusName(status)},
                        {"name", std::string(name)}};
    if (score) line["score"] = *score;
    // One object per line. The newline is part of the text, so MakeRoom counts it as well.
    const std::string text = JsonText(line) + '\n';
    // On false MakeRoom has already reset file_, so it must not be dereferenced below.
    if (!MakeRoom(text.size())) return;
    std::ofstream out(*file_, std::ios::app);
    if (out) out << text;
    // file_ stays set here, so later events try the append again, but the warning is given only
    // once.
    if ((!out || !out.good()) && !warned_) {
        warned_ = true;
        log::Warn("analytics", "cannot append to {}; events are kept in memory only", file_->string());
    }
}

bool LocalAnalytics::MakeRoom(std::uintmax_t lineBytes) {
    std::error_code ec;
    // symlink_status does not follow links, so even a link to a regular file is turned down below.
    const auto status = std::filesystem::symlink_status(*file_, ec);
    if (ec || status.type() == std::filesystem::file_type::not_found) return true;
    // Opening a FIFO or a device in the file's place could block or write anywhere.
    if (status.type() != std::filesystem::file_type::regular) {
        StopWriting("it is not a regular file");
        return false;
    }
    const auto size = std::filesystem::file_size(*file_, ec);
    // With a limit of 1000 and a size of 950, a line of 50 still fits and one of 51 moves the file
    // away. An empty file is never moved, so a line longer than the limit is still written.
    if (ec || size == 0 || size + lineBytes <= maxFileBytes_) return true;
    std::filesystem::path older = *file_;
    older += ".1";
    // rename replaces an existing ".1", so only one older file is kept. The caller's append then
    // creates a fresh file.
    std::filesystem::rename(*file_, older, ec);
    if (ec) {
        StopWriting(fmt::format("it is full and cannot be moved to {} ({})", older.filename().string(), ec.message()));
        return false;
    }
    return true;
}

void LocalAnalytics::StopWriting(const std::string& why) {
    log::Warn("analytics", "not appending to {}: {}; events are kept in memory only", file_->string(), why);
    // Resetting comes last because the message reads the path. From here on Progression stops
    // after the event log.
    file_.reset();
}

// A later layer overwrites equal keys, so the order of the calls sets the priority: the engine
// adds the built-in settings first and the user's file second.
void LayeredSettings::AddLayer(const std::map<std::string, std::string>& values) {
    for (const auto& [k, v] : values) values_[k] = v;
}

bool LayeredSettings::AddJsonLayer(const std::string& text, const std::string& source) {
    // With exceptions turned off, bad JSON comes back as a discarded value.
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        log::Error("settings", "{} is not a JSON object of settings; ignored", source);
        return false;
    }
    for (const auto& [k, v] : j.items()) {
        // Strings are taken without dump, which would put quotes around them; 5 and true become
        // "5" and "true".
        if (v.is_string())
            values_[k] = v.get<std::string>();
        else if (v.is_number() || v.is_boolean())
            values_[k] = v.dump();
        else
            log::Warn("settings", "{}: \"{}\" must be a string or a number; ignored", source, k);
    }
    // Skipped entries do not make the layer fail.
    return true;
}

// The environment wins over the layers and is read on each call. "ads.mode" looks up
// RAILVISOR_ADS_MODE, and so does "ads_mode". A variable that is set but empty still counts and
// gives an empty string.
std::optional<std::string> LayeredSettings::Get(std::string_view key) const {
    std::string env = "RAILVISOR_";
    for (char c : key) env.push_back(c == '.' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    if (const char* v = std::getenv(env.c_str())) return std::string(v);
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

}  // namespace plat
