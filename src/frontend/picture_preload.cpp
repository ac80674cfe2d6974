/*
 * Builds the two preparers, one for pictures and one for sounds, by filling in the Ops that
 * MediaPrep calls from its worker and from Take.
 */
#include "frontend/picture_preload.h"

#include <sys/resource.h>
#include <unistd.h>

namespace fe {

void RunInBackground() {
    // Linux takes a thread's id here, so only this thread is lowered.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
}

std::unique_ptr<PicturePreload> PreparePictures(std::vector<std::string> names, std::shared_ptr<const MediaCache> cache) {
    PicturePreload::Ops ops;
    ops.make = [](const std::string& name) { return MipChain(GeneratePicture(name)); };
    // The three cache steps are set together or not at all. Each holds its own shared_ptr, so the
    // cache lives at least as long as the preparer.
    if (cache && cache->writable()) {
        ops.load = [cache](const std::string& name) { return cache->LoadPicture(name); };
        ops.cached = [cache](const std::string& name) { return cache->HasPicture(name); };
        ops.store = [cache](const std::string& name, const PictureLevels& p) { return cache->StorePicture(name, p); };
    }
    // Ops must be complete by now, because the constructor starts the worker at once.
    return std::make_unique<PicturePreload>(std::move(names), std::move(ops));
}

std::unique_ptr<MediaPrep<PcmClip>> PrepareSounds(std::vector<std::string> names, std::shared_ptr<const MediaCache> cache) {
    MediaPrep<PcmClip>::Ops ops;
    ops.make = [](const std::string& name) { return ToPcm(GenerateSound(name)); };
    if (cache && cache->writable()) {
        ops.load = [cache](const std::string& name) { return cache->LoadClip(name); };
        ops.cached = [cache](const std::string& name) { return cache->HasSound(name); };
        ops.store = [cache](const std::string& name, const PcmClip& c) { return cache->StoreSound(name, c); };
    }
    return std::make_unique<MediaPrep<PcmClip>>(std::move(names), std::move(ops));
}

}  // namespace fe
