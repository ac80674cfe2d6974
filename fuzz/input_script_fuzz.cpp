// Input scripts (--input) from the input. Besides not crashing, the parse keeps its
// promises: actions come out in frame order, each from a line that exists.
#include "fuzz_support.h"
#include "platform/engine/probe.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const plat::ScriptParse parse = plat::ParseInputScript(std::string(fuzz::AsText(data, size)));
    for (std::size_t i = 0; i < parse.actions.size(); ++i) {
        const plat::ScriptAction& a = parse.actions[i];
        const bool ordered = i == 0 || parse.actions[i - 1].frame <= a.frame;
        if (!ordered || a.line < 1 || a.verb.empty()) {
            std::fprintf(stderr, "action %zu (line %d, frame %llu) breaks the parse's promises\n", i, a.line,
                         static_cast<unsigned long long>(a.frame));
            std::abort();
        }
    }
    return 0;
}
