#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "HostRandom.h"

namespace Gwas {
namespace Vorq {

// The random shuffle that every reproducible order of the program comes from:
// for i = 1 .. count - 1, swap element i with element rand() % (i + 1). It
// draws only on hostRandom, so a seed fixes the order.
//
// The remainders are taken without a division: with M = floor((2^64 - 1) / d)
// + 1, x % d is the high 64 bits of (M * x mod 2^64) * d for every 32-bit x
// and d, so one multiplier per i, computed once, serves every shuffle.
class RandomShuffler {
public:
    explicit RandomShuffler(std::uint32_t count) : multipliers_(count) {
        for (std::uint32_t i = 1; i < count; ++i) {
            multipliers_[i] = UINT64_MAX / (i + 1u) + 1u;
        }
    }

    template <class T>
    void shuffle(T* first) const {
        const std::uint32_t count = static_cast<std::uint32_t>(multipliers_.size());
        for (std::uint32_t i = 1; i < count; ++i) {
            const std::uint32_t j = remainder_(hostRandom.next(), i);
            if (i != j) {
                std::swap(first[i], first[j]);
            }
        }
    }

private:
    // draw % (i + 1)
    std::uint32_t remainder_(std::uint32_t draw, std::uint32_t i) const {
        const std::uint64_t fraction = multipliers_[i] * draw;
        return static_cast<std::uint32_t>((static_cast<unsigned __int128>(fraction) * (i + 1u)) >> 64);
    }

    std::vector<std::uint64_t> multipliers_;
};

template <class T>
void randomShuffle(T* first, std::uint32_t count) {
    RandomShuffler(count).shuffle(first);
}

} // namespace Vorq
} // namespace Gwas
