#include "SelectedList.h"

#include <algorithm>

namespace Gwas {
namespace Vorq {

SelectedList::SelectedList(std::uint32_t capacity, std::uint32_t dim) : capacity_(capacity), dim_(dim) {}

void SelectedList::offer(const std::uint32_t* combination, float value) {
    const bool full = values_.size() == capacity_;
    if (full && (capacity_ == 0 || !(value >= values_.back()))) {
        return;
    }
    const std::size_t pos = static_cast<std::size_t>(
        std::partition_point(values_.begin(), values_.end(), [value](float v) { return !(value >= v); }) -
        values_.begin());
    if (full) {
        values_.pop_back();
        combinations_.resize(combinations_.size() - dim_);
    }
    values_.insert(values_.begin() + static_cast<std::ptrdiff_t>(pos), value);
    combinations_.insert(combinations_.begin() + static_cast<std::ptrdiff_t>(pos * dim_), combination,
                         combination + dim_);
}

SnpCombination SelectedList::combination(std::size_t i) const {
    const std::uint32_t* first = &combinations_[i * dim_];
    return SnpCombination(first, first + dim_);
}

} // namespace Vorq
} // namespace Gwas
