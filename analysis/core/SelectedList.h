#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "analysis/combinations/SnpCombination.h"

namespace Gwas {
namespace Vorq {

// The best combinations of one training set, best first, at most capacity of
// them; a newcomer goes before the entries whose value it equals.
class SelectedList {
public:
    SelectedList(std::uint32_t capacity, std::uint32_t dim);

    // Copies the dim ascending SNP indices only when the combination enters.
    void offer(const std::uint32_t* combination, float value);

    std::size_t size() const { return values_.size(); }
    SnpCombination combination(std::size_t i) const;

private:
    std::uint32_t capacity_;
    std::uint32_t dim_;
    std::vector<float> values_;
    // dim_ indices per entry, in entry order.
    std::vector<std::uint32_t> combinations_;
};

} // namespace Vorq
} // namespace Gwas
