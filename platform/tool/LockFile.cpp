#include "platform/tool/LockFile.h"

#include <thread>

namespace nettoyer {

std::variant<std::unique_ptr<LockFile>, LockBusy> LockFile::take_waiting(const std::u16string& path, Removal removal,
                                                                        std::chrono::milliseconds patience) {
    const auto give_up = std::chrono::steady_clock::now() + patience;
    for (;;) {
        auto taken = take(path, removal);
        if (std::holds_alternative<std::unique_ptr<LockFile>>(taken) || std::chrono::steady_clock::now() >= give_up) {
            return taken;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

}  // namespace nettoyer
