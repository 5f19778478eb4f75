// Runs work to its end on a thread of its own whose stack holds only the
// given number of bytes, so that a test shows that something does not need
// a stack that grows with its input. Gives whether the thread could be made
// and joined.
#pragma once

#include <pthread.h>

#include <cstddef>
#include <functional>

namespace nettoyer::test_support {

inline bool run_on_small_stack(std::size_t bytes, std::function<void()> work) {
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) return false;
    bool ran = pthread_attr_setstacksize(&attributes, bytes) == 0;
    pthread_t thread;
    const auto start = [](void* argument) -> void* {
        (*static_cast<std::function<void()>*>(argument))();
        return nullptr;
    };
    ran = ran && pthread_create(&thread, &attributes, start, &work) == 0;
    ran = ran && pthread_join(thread, nullptr) == 0;
    pthread_attr_destroy(&attributes);
    return ran;
}

}  // namespace nettoyer::test_support
