#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "analysis/combinations/SnpCombination.h"

namespace Gwas {
namespace Vorq {

// The best combinations of one training set, at most capacity of them. A
// newcomer goes before the first entry whose value it is at or above (at the
// end when there is none), then the last entry beyond capacity is dropped; so
// among equal values the newest comes first, and since no comparison holds
// with NaN, a NaN newcomer goes to the end and a NaN entry is passed over.
class SelectedList {
public:
    SelectedList(std::uint32_t capacity, std::uint32_t dim);

    // Copies the dim ascending SNP indices only when the combination enters.
    void offer(const std::uint32_t* combination, float value);

    std::size_t size() const { return values_.size(); }
    SnpCombination combination(std::size_t i) const;

private:
    std::size_t insertionPoint_(float value) const;

    std::uint32_t capacity_;
    std::uint32_t dim_;
    std::vector<float> values_;
    // dim_ indices per entry, in entry order.
    std::vector<std::uint32_t> combinations_;
};

} // namespace Vorq
} // namespace Gwas
