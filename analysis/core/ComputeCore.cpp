/*
 * Resets the pass count and the SNP bitset, sized to the genotype, lets the core run, then closes
 * the section with "(None)" when nothing passed and an empty line.
 */
#include "ComputeCore.h"

namespace Gwas {
namespace Vorq {

void ComputeCore::scan(CombinationGenerator& generator) {
    numPassed_ = 0;
    selectedSnps_.resize(data_->genotype->numSnps());
    selectedSnps_.reset();
    run(generator);
    if (numPassed_ == 0) {
        *resultStream_ << "(None)" << std::endl;
    }
    *resultStream_ << std::endl;
    checkResultWritten_();
}

void ComputeCore::checkResultWritten_() const {
    checkWritten(*resultStream_, resultFile_);
}

} // namespace Vorq
} // namespace Gwas
