#include "GenotypeCellsInternal.h"

#include <algorithm>
#include <cstring>

namespace DataInternal {

SnpRowCells::SnpRowCells(unsigned char* matrix, std::uint64_t numSnps, std::uint64_t numSubjects)
    : matrix_(matrix), rowBytes_((numSnps + 3) / 4), numSnps_(numSnps), numSubjects_(numSubjects),
      block_(numSubjects * blockBytes) {}

void SnpRowCells::flush_(std::uint64_t firstSnp, std::uint64_t count) {
    // A block starts at a multiple of four SNPs, so its bytes are whole bytes
    // of the matrix rows.
    const std::uint64_t bytes = (count + 3) / 4;
    for (std::uint64_t subject = 0; subject < numSubjects_; ++subject) {
        std::memcpy(matrix_ + subject * rowBytes_ + firstSnp / 4, &block_[subject * blockBytes], bytes);
    }
    std::fill(block_.begin(), block_.end(), 0);
}

} // namespace DataInternal
