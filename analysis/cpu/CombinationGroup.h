#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Gwas {
namespace Vorq {

// Combinations met one after the other that share their first dim - 1 SNPs,
// gathered so that one pass over the subjects sums them all.
class CombinationGroup {
public:
    CombinationGroup(std::uint32_t dim, std::size_t capacity) : dim_(dim), capacity_(capacity) {
        indices_.reserve(dim * capacity);
    }

    bool empty() const { return indices_.empty(); }
    std::size_t size() const { return indices_.size() / dim_; }
    // True when the combination can join: the group has room and is empty or
    // shares the combination's first dim - 1 SNPs.
    bool accepts(const std::uint32_t* combination) const {
        return empty() || (size() < capacity_ && std::equal(combination, combination + dim_ - 1, indices_.begin()));
    }
    void add(const std::uint32_t* combination) { indices_.insert(indices_.end(), combination, combination + dim_); }
    void clear() { indices_.clear(); }

    // The combinations one after the other, dim indices each.
    const std::uint32_t* combinations() const { return indices_.data(); }
    const std::uint32_t* combination(std::size_t k) const { return &indices_[k * dim_]; }

private:
    std::uint32_t dim_;
    std::size_t capacity_;
    std::vector<std::uint32_t> indices_;
};

} // namespace Vorq
} // namespace Gwas
