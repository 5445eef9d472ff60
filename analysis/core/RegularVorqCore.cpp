/*
 * Runs the cross-validating scan in two phases, each with its own progress object. Training covers
 * every generated combination and is pruned to those whose CVC reaches the threshold. The
 * survivors are then tested, and their SNPs are marked as selected. Result lines follow in map
 * order.
 */
#include "RegularVorqCore.h"

#include <ostream>

namespace Gwas {
namespace Vorq {

namespace {

void ignoreProgress(unsigned int, double) {}

// One shared do-nothing progress object, built on first use, lets run work before the driver
// installs its own.
Progress& silentProgress() {
    static Progress progress(ignoreProgress);
    return progress;
}

} // namespace

RegularVorqCore::RegularVorqCore() : trainingProgress_(&silentProgress()), testingProgress_(&silentProgress()) {}

void RegularVorqCore::run(CombinationGenerator& generator) {
    trainingProgress_->restart(generator.count());
    CvcMap cvcs = train(generator);
    // erase returns the following entry, so the map is filtered in place.
    for (CvcMap::iterator entry = cvcs.begin(); entry != cvcs.end();) {
        if (entry->second < cvcThreshold_) {
            entry = cvcs.erase(entry);
        } else {
            ++entry;
        }
    }
    trainingProgress_->finish();

    std::vector<SnpCombination> candidates;
    candidates.reserve(cvcs.size());
    for (const CvcMap::value_type& entry : cvcs) {
        candidates.push_back(entry.first);
        for (const std::uint32_t snp : entry.first) {
            selectedSnps_.set(snp);
        }
    }
    // numPermutations_ + 1 units per candidate: 1000 permutations and 3 candidates give 3003.
    testingProgress_->restart((static_cast<double>(numPermutations_) + 1.0) *
                              static_cast<double>(candidates.size()));
    const std::vector<TestResult> results = test(candidates);
    testingProgress_->finish();

    numPassed_ = cvcs.size();
    std::size_t i = 0;
    // results lines up with cvcs by index because candidates was built in the same map order.
    for (const CvcMap::value_type& entry : cvcs) {
        writeResultLine_(entry.first, entry.second, results[i].testAccuracy, results[i].pValue);
        ++i;
    }
}

void RegularVorqCore::writeResultLine_(const SnpCombination& combination, std::uint32_t cvc, float testAccuracy,
                                       double pValue) {
    std::ostream& out = *resultStream_;
    const SnpLocations& locations = data_->genotype->snpLocations();
    for (const std::uint32_t snp : combination) {
        out << static_cast<unsigned int>(locations.chrs[snp]) << '\t' << data_->snpName(snp) << '\t';
    }
    out << cvc << '/' << numPartitions_ << '\t';
    out << std::fixed << testAccuracy * 100.0f << "%\t" << std::scientific;
    // A p-value of 0 is written as a bound below minPValue_.
    if (pValue == 0) {
        out << '<' << minPValue_;
    } else {
        out << pValue;
    }
    out << std::endl;
    checkResultWritten_();
}

} // namespace Vorq
} // namespace Gwas
