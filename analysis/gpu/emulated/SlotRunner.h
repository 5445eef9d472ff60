#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace Gwas {
namespace Vorq {
namespace EmulatedCuda {

// Runs the thread slots of a launch. With at most one host thread the calling
// thread runs them in slot order. With more, a pool of that many host threads,
// one more when that is even, runs them at once, slot s on pool thread s mod
// the pool's size. An odd size divides no power of two, so slots a power of
// two apart run side by side: neighbours, and the slots of one thread index
// in blocks of 2^k threads (only slots a multiple of the size apart share a
// host thread). Each pool thread synchronises with the calling
// thread alone, so nothing orders one slot's memory accesses before
// another's, and a race between slots is a race between host threads that
// ThreadSanitizer reports.
class SlotRunner {
public:
    explicit SlotRunner(unsigned int numHostThreads);
    ~SlotRunner();
    SlotRunner(const SlotRunner&) = delete;
    SlotRunner& operator=(const SlotRunner&) = delete;

    unsigned int numHostThreads() const { return numHostThreads_; }
    // Runs runSlot(slot) for every slot below numSlots; returns when all have run.
    void run(unsigned long long numSlots, const std::function<void(unsigned long long)>& runSlot);

private:
    struct PoolThread;

    const unsigned int numHostThreads_;
    std::vector<std::unique_ptr<PoolThread>> pool_;
};

} // namespace EmulatedCuda
} // namespace Vorq
} // namespace Gwas
