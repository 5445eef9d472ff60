#include "SelectedList.h"

#include <cmath>

namespace Gwas {
namespace Vorq {

SelectedList::SelectedList(std::uint32_t capacity, std::uint32_t dim) : capacity_(capacity), dim_(dim) {}

void SelectedList::offer(const std::uint32_t* combination, float value) {
    const std::size_t pos = insertionPoint_(value);
    if (pos == values_.size() && values_.size() >= capacity_) {
        return; // it would enter last and be dropped at once
    }
    values_.insert(values_.begin() + static_cast<std::ptrdiff_t>(pos), value);
    combinations_.insert(combinations_.begin() + static_cast<std::ptrdiff_t>(pos * dim_), combination,
                         combination + dim_);
    if (values_.size() > capacity_) {
        values_.pop_back();
        combinations_.resize(combinations_.size() - dim_);
    }
}

std::size_t SelectedList::insertionPoint_(float value) const {
    // The rule keeps the entries that are not NaN in non-increasing order (a
    // NaN entry is passed over by every comparison), so the entries that value
    // reaches are all the non-NaN entries from some point on: walking back from
    // the end finds the first of them, and a newcomer below the last entry
    // costs one comparison.
    std::size_t pos = values_.size();
    for (std::size_t i = values_.size(); i-- > 0;) {
        if (std::isnan(values_[i])) {
            continue;
        }
        if (!(value >= values_[i])) {
            break;
        }
        pos = i;
    }
    return pos;
}

SnpCombination SelectedList::combination(std::size_t i) const {
    const std::uint32_t* first = &combinations_[i * dim_];
    return SnpCombination(first, first + dim_);
}

} // namespace Vorq
} // namespace Gwas
