#include "frontend/picture_preload.h"

#include <algorithm>

namespace fe {

PicturePreload::PicturePreload(std::vector<std::string> names) : queue_(std::move(names)) {
    worker_ = std::thread([this] { Work(); });
}

PicturePreload::~PicturePreload() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    ready_.notify_all();
    worker_.join();
}

void PicturePreload::Work() {
    for (;;) {
        std::string name;
        {
            std::lock_guard lock(mutex_);
            // Names already taken (made on the spot) are skipped.
            while (next_ < queue_.size() && queue_[next_].empty()) ++next_;
            if (stop_ || next_ >= queue_.size()) {
                busyWith_.clear();
                ready_.notify_all();
                return;
            }
            name = queue_[next_++];
            busyWith_ = name;
        }
        Image img = GeneratePicture(name);
        {
            std::lock_guard lock(mutex_);
            done_[name] = std::move(img);
            busyWith_.clear();
        }
        ready_.notify_all();
    }
}

Image PicturePreload::Take(const std::string& name) {
    std::unique_lock lock(mutex_);
    for (;;) {
        if (auto it = done_.find(name); it != done_.end()) {
            Image img = std::move(it->second);
            done_.erase(it);
            return img;
        }
        if (busyWith_ == name) {
            ready_.wait(lock);
            continue;
        }
        // Not started yet (or never queued): made here, and struck from the worker's list.
        auto it = std::find(queue_.begin() + static_cast<std::ptrdiff_t>(next_), queue_.end(), name);
        if (it != queue_.end()) it->clear();
        break;
    }
    lock.unlock();
    return GeneratePicture(name);
}

}  // namespace fe
