// Runs body(i) for i in [0, count) on count threads that are released together, so the
// calls really overlap.
#ifndef TESTS_START_TOGETHER_H
#define TESTS_START_TOGETHER_H

#include <atomic>
#include <thread>
#include <vector>

namespace testthreads {

template <typename Body> void StartTogether(int count, Body body)
{
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < count; ++i) {
        threads.emplace_back([&, i] {
            ready.fetch_add(1);
            while (ready.load() < count) {
            }
            body(i);
        });
    }
    for (auto &thread : threads) {
        thread.join();
    }
}

} // namespace testthreads

#endif
