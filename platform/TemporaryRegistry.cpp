#include "platform/TemporaryRegistry.h"

#include <array>
#include <atomic>
#include <cstring>
#include <new>

#include "platform/internal/SystemCalls.h"

namespace nettoyer {
namespace {

using Unit = os::NativePath::value_type;

// A run holds a handful of such files at once (a clean's two temporaries,
// the lock files and the hold's link); the slots leave room for a library
// caller's threads too. A slot holds a name of its own, or nothing.
std::array<std::atomic<Unit*>, 64> slots{};

Unit* copy_of(const os::NativePath& native) noexcept {
    Unit* copy = new (std::nothrow) Unit[native.size() + 1];
    if (copy != nullptr) std::memcpy(copy, native.c_str(), (native.size() + 1) * sizeof(Unit));
    return copy;
}

}  // namespace

void register_temporary(const std::u16string& path) noexcept {
    try {
        const std::optional<os::NativePath> native = os::native_path(path);
        Unit* name = native ? copy_of(*native) : nullptr;
        if (name == nullptr) return;
        for (std::atomic<Unit*>& slot : slots) {
            Unit* empty = nullptr;
            if (slot.compare_exchange_strong(empty, name)) return;
        }
        delete[] name;
    } catch (...) {
        // No memory for the name: a leftover for the next run, as after a kill.
    }
}

void forget_temporary(const std::u16string& path) noexcept {
    try {
        const std::optional<os::NativePath> native = os::native_path(path);
        if (!native) return;
        for (std::atomic<Unit*>& slot : slots) {
            Unit* name = slot.load();
            if (name == nullptr || *native != name) continue;
            if (slot.compare_exchange_strong(name, nullptr)) delete[] name;
        }
    } catch (...) {
        // No memory to compare with: an interrupt would try a name that is gone.
    }
}

void remove_registered_temporaries() noexcept {
    for (std::atomic<Unit*>& slot : slots) {
        if (const Unit* name = slot.load(); name != nullptr) os::remove_native(name);
    }
}

}  // namespace nettoyer
