#pragma once

#include <cstdint>

namespace Gwas {
namespace Vorq {

// The numbers that glibc's srand()/rand() give, drawn without the library's
// lock and call: its additive feedback generator with 31 words of state,
// r[i] = r[i - 31] + r[i - 3] (mod 2^32), each draw r[i] >> 1, after the
// 310 draws that seeding throws away. Results then do not depend on which C
// library the program runs with.
class HostRandom {
public:
    static constexpr std::uint32_t max = 2147483647u;

    explicit HostRandom(std::uint32_t seed = 1) { reseed(seed); }

    // What srand(seed) does: a seed of 0 counts as 1, the words come from
    // the minimal standard generator 16807 * r mod (2^31 - 1) computed in
    // signed 32-bit words as the library computes it.
    void reseed(std::uint32_t seed) {
        if (seed == 0) {
            seed = 1;
        }
        std::int32_t word = static_cast<std::int32_t>(seed);
        state_[0] = seed;
        for (std::uint32_t i = 1; i < numWords; ++i) {
            const std::int64_t high = word / 127773;
            const std::int64_t low = word % 127773;
            word = static_cast<std::int32_t>(16807 * low - 2836 * high);
            if (word < 0) {
                word += 2147483647;
            }
            state_[i] = static_cast<std::uint32_t>(word);
        }
        front_ = separation;
        rear_ = 0;
        for (std::uint32_t i = 0; i < 10 * numWords; ++i) {
            next();
        }
    }

    // The next draw, in [0, max].
    std::uint32_t next() {
        const std::uint32_t value = state_[front_] += state_[rear_];
        front_ = front_ + 1 == numWords ? 0 : front_ + 1;
        rear_ = rear_ + 1 == numWords ? 0 : rear_ + 1;
        return value >> 1;
    }

private:
    static constexpr std::uint32_t numWords = 31;
    static constexpr std::uint32_t separation = 3;

    std::uint32_t state_[numWords];
    std::uint32_t front_;
    std::uint32_t rear_;
};

// The one generator of the process: seeded once at start, it draws the
// subject orders, the permutations and the seeds of the GPU generators.
inline HostRandom hostRandom;

} // namespace Vorq
} // namespace Gwas
