#pragma once
// Gets the game's pictures (and sounds) ready on a worker thread while the game starts,
// so that a picture's first appearance mid-run (a hit's blood, a window) does not stall
// that frame. With a cache the worker only makes what the cache lacks and keeps nothing:
// a scene loads what it shows when it first shows it, from the cache. Without one (it
// cannot be written) the worker keeps what it made in memory, as before there was a cache.
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "frontend/media.h"
#include "frontend/media_cache.h"

namespace fe {

// Lowers the calling thread's scheduling priority (best effort).
void RunInBackground();

template <class T>
class MediaPrep {
public:
    struct Ops {
        std::function<T(const std::string&)> make;
        // All three empty: no cache.
        std::function<std::optional<T>(const std::string&)> load;
        std::function<bool(const std::string&)> cached;  // a cheap look
        std::function<bool(const std::string&, const T&)> store;
    };

    MediaPrep(std::vector<std::string> names, Ops ops) : queue_(std::move(names)), ops_(std::move(ops)) {
        worker_ = std::thread([this] { Work(); });
    }
    ~MediaPrep() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        ready_.notify_all();
        worker_.join();
    }
    MediaPrep(const MediaPrep&) = delete;
    MediaPrep& operator=(const MediaPrep&) = delete;

    // The asset for `name`: the worker's, else the cache's, else made here (and cached).
    // The worker's own copy is handed out once. Never waits for the worker, which runs
    // at a low priority so as not to slow the frames: one it is still making is made
    // here as well.
    T Take(const std::string& name) {
        {
            std::lock_guard lock(mutex_);
            if (auto it = done_.find(name); it != done_.end()) {
                T t = std::move(it->second);
                done_.erase(it);
                return t;
            }
            // Not started yet (or never queued): struck from the worker's list.
            for (std::size_t i = next_; i < queue_.size(); ++i)
                if (queue_[i] == name) queue_[i].clear();
            if (busyWith_ == name) busyTaken_ = true;
        }
        if (ops_.load)
            if (std::optional<T> t = ops_.load(name)) return std::move(*t);
        T t = ops_.make(name);
        if (ops_.store) ops_.store(name, t);
        return t;
    }

    // Whether a name taken again comes back from the cache rather than being made again.
    bool cached() const { return static_cast<bool>(ops_.load); }

    // Until the worker has been through its list (tests).
    void WaitIdle() {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [&] { return idle_; });
    }

private:
    void Work() {
        RunInBackground();
        for (;;) {
            std::string name;
            {
                std::lock_guard lock(mutex_);
                // Names already taken (made on the spot) are skipped.
                while (next_ < queue_.size() && queue_[next_].empty()) ++next_;
                if (stop_ || next_ >= queue_.size()) {
                    busyWith_.clear();
                    idle_ = true;
                    ready_.notify_all();
                    return;
                }
                name = queue_[next_++];
                busyWith_ = name;
                busyTaken_ = false;
            }
            std::optional<T> keep;
            if (!ops_.cached || !ops_.cached(name)) {
                T t = ops_.make(name);
                // Kept only when the cache could not take it.
                if (!ops_.store || !ops_.store(name, t)) keep = std::move(t);
            }
            {
                std::lock_guard lock(mutex_);
                if (keep && !busyTaken_) done_.emplace(name, std::move(*keep));
                busyWith_.clear();
            }
            ready_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable ready_;
    std::vector<std::string> queue_;  // still to make, in order
    std::size_t next_ = 0;
    std::map<std::string, T, std::less<>> done_;
    std::string busyWith_;
    bool busyTaken_ = false;  // what the worker is making was made on the spot meanwhile
    bool stop_ = false;
    bool idle_ = false;
    Ops ops_;
    std::thread worker_;
};

using PicturePreload = MediaPrep<PictureLevels>;

// The pictures `names`, through `cache` when there is one (null: kept in memory).
std::unique_ptr<PicturePreload> PreparePictures(std::vector<std::string> names, std::shared_ptr<const MediaCache> cache);
// The same for sounds, as the mixer plays them.
std::unique_ptr<MediaPrep<PcmClip>> PrepareSounds(std::vector<std::string> names, std::shared_ptr<const MediaCache> cache);

}  // namespace fe
