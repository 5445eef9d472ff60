/*
 * Runs the numbered slots of a launch, either one after another on the calling thread or spread
 * over a fixed pool of host threads. Each pool thread has a PoolThread record with its own mutex.
 * run posts the slot body and count to every record by raising launchesPosted, then waits until
 * each thread has set launchesDone to match. Pool thread k runs slots k, k+poolSize, k+2·poolSize
 * and so on, so the pool covers every slot exactly once. The destructor sets stopping and joins
 * each thread in turn.
 */
#include "SlotRunner.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace Gwas {
namespace Vorq {
namespace EmulatedCuda {

// One pool thread and what it shares with the calling thread, under a mutex
// of its own.
struct SlotRunner::PoolThread {
    std::mutex mutex;
    std::condition_variable changed;
    // Points at the body that run received; it is only valid until launchesDone catches up with
    // launchesPosted.
    const std::function<void(unsigned long long)>* runSlot = nullptr;
    unsigned long long numSlots = 0;
    // Counters are used rather than a flag: the thread has work whenever they differ, so a notify
    // sent before the thread starts waiting is not lost.
    unsigned long long launchesPosted = 0;
    unsigned long long launchesDone = 0;
    bool stopping = false;
    std::thread thread;

    void work(unsigned long long first, unsigned long long stride) {
        std::unique_lock<std::mutex> lock(mutex);
        while (true) {
            changed.wait(lock, [this] { return stopping || launchesDone != launchesPosted; });
            if (stopping) {
                return;
            }
            // Body and count are taken under the lock, which is then dropped so that run's posting
            // and waiting are not blocked while slots execute.
            const std::function<void(unsigned long long)>& body = *runSlot;
            const unsigned long long count = numSlots;
            lock.unlock();
            for (unsigned long long slot = first; slot < count; slot += stride) {
                body(slot);
            }
            lock.lock();
            launchesDone = launchesPosted;
            changed.notify_all();
        }
    }
};

SlotRunner::SlotRunner(unsigned int numHostThreads) : numHostThreads_(numHostThreads) {
    if (numHostThreads_ <= 1) {
        return;
    }
    // Example: 4 host threads give 4|1 = 5 pool threads, and 5 stays 5. A setting of 0 or 1 leaves
    // the pool empty, so run works serially.
    const unsigned int poolSize = numHostThreads_ | 1u;
    for (unsigned int first = 0; first < poolSize; ++first) {
        pool_.emplace_back(new PoolThread);
        PoolThread& poolThread = *pool_.back();
        // The lambda holds a reference to the record, so the record must stay where it is while
        // the thread lives.
        poolThread.thread = std::thread([&poolThread, first, poolSize] { poolThread.work(first, poolSize); });
    }
}

SlotRunner::~SlotRunner() {
    for (const auto& poolThread : pool_) {
        {
            std::lock_guard<std::mutex> lock(poolThread->mutex);
            poolThread->stopping = true;
        }
        poolThread->changed.notify_all();
        poolThread->thread.join();
    }
}

void SlotRunner::run(unsigned long long numSlots, const std::function<void(unsigned long long)>& runSlot) {
    if (pool_.empty()) {
        for (unsigned long long slot = 0; slot < numSlots; ++slot) {
            runSlot(slot);
        }
        return;
    }
    // Every pool thread has its work before any is waited for.
    for (const auto& poolThread : pool_) {
        {
            std::lock_guard<std::mutex> lock(poolThread->mutex);
            poolThread->runSlot = &runSlot;
            poolThread->numSlots = numSlots;
            ++poolThread->launchesPosted;
        }
        poolThread->changed.notify_all();
    }
    for (const auto& poolThread : pool_) {
        std::unique_lock<std::mutex> lock(poolThread->mutex);
        // Example: with 10 slots and 3 pool threads, threads 0, 1 and 2 run {0,3,6,9}, {1,4,7} and
        // {2,5,8}. run returns only after all of them finish, so runSlot outlives every use.
        poolThread->changed.wait(lock, [&] { return poolThread->launchesDone == poolThread->launchesPosted; });
    }
}

} // namespace EmulatedCuda
} // namespace Vorq
} // namespace Gwas
