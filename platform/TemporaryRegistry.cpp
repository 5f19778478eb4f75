#include "platform/TemporaryRegistry.h"

#include <array>
#include <atomic>
#include <memory>

#include "platform/internal/SystemCalls.h"

namespace nettoyer {
namespace {

// A registered file: its system name for the interrupt, which may not
// convert, and its path for forgetting, which must not allocate.
struct Registered {
    os::NativePath native;
    std::u16string path;
};

// A run holds a handful of such files at once (a clean's two temporaries,
// the lock files and the hold's link); the slots leave room for a library
// caller's threads too. A slot holds a file of its own, or nothing.
std::array<std::atomic<Registered*>, 64> slots{};

}  // namespace

void register_temporary(const std::u16string& path) noexcept {
    std::unique_ptr<Registered> file;
    try {
        const std::optional<os::NativePath> native = os::native_path(path);
        if (!native) return;
        file = std::make_unique<Registered>(Registered{*native, path});
    } catch (...) {
        return;  // no memory to keep the name: a leftover for the next run, as after a kill
    }
    for (std::atomic<Registered*>& slot : slots) {
        Registered* empty = nullptr;
        if (slot.compare_exchange_strong(empty, file.get())) {
            file.release();
            return;
        }
    }
}

void forget_temporary(const std::u16string& path) noexcept {
    for (std::atomic<Registered*>& slot : slots) {
        Registered* file = slot.load();
        if (file != nullptr && file->path == path && slot.compare_exchange_strong(file, nullptr)) delete file;
    }
}

void remove_registered_temporaries() noexcept {
    for (std::atomic<Registered*>& slot : slots) {
        if (const Registered* file = slot.load(); file != nullptr) os::remove_native(file->native.c_str());
    }
}

}  // namespace nettoyer
