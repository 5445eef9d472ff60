#pragma once

#include <cstddef>
#include <cstdlib>
#include <utility>

namespace Gwas {
namespace Vorq {

// The random shuffle that every reproducible order of the program comes from:
// for i = 1 .. count - 1, swap element i with element rand() % (i + 1). It
// draws only on the C library generator, so a seed fixes the order.
template <class T>
void randomShuffle(T* first, std::size_t count) {
    for (std::size_t i = 1; i < count; ++i) {
        const std::size_t j = static_cast<std::size_t>(std::rand()) % (i + 1);
        if (i != j) {
            std::swap(first[i], first[j]);
        }
    }
}

} // namespace Vorq
} // namespace Gwas
