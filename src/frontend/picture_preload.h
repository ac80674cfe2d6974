#pragma once
// Makes the known pictures on a worker thread while the game starts, so a picture's
// first appearance mid-run (a hit's blood, a window) does not stall that frame.
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "frontend/media.h"

namespace fe {

class PicturePreload {
public:
    explicit PicturePreload(std::vector<std::string> names);
    ~PicturePreload();
    PicturePreload(const PicturePreload&) = delete;
    PicturePreload& operator=(const PicturePreload&) = delete;

    // The picture for `name`: the worker's (waiting for it if it is on its way), or made
    // here for a name it was not given. Each name is handed out once.
    Image Take(const std::string& name);

private:
    void Work();

    std::mutex mutex_;
    std::condition_variable ready_;
    std::vector<std::string> queue_;  // still to make, in order
    std::size_t next_ = 0;
    std::map<std::string, Image, std::less<>> done_;
    std::string busyWith_;
    bool stop_ = false;
    std::thread worker_;
};

}  // namespace fe
