#include "platform/core/log.h"

int main() {
    plat::log::Info("main", "starting");
    return 0;
}
