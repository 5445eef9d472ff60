#include "AlignSubjectsInternal.h"

#include <cstdint>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "NameIdxMapInternal.h"
#include "Phenotype.h"

namespace DataInternal {

namespace {

// For each index of newSubjects, the index of the same name in oldSubjects,
// which holds the same names. Both maps list their names in the same sorted
// order, so walking them side by side pairs every name without a search.
std::vector<std::uint32_t> oldIndicesOf(const Gwas::NameIdxMap& newSubjects, const Gwas::NameIdxMap& oldSubjects) {
    std::vector<std::uint32_t> oldIndices(newSubjects.size());
    auto oldEntry = oldSubjects.left.begin();
    for (const auto& newEntry : newSubjects.left) {
        oldIndices[newEntry.second] = oldEntry->second;
        ++oldEntry;
    }
    return oldIndices;
}

} // namespace

void alignSubjects(Gwas::Data& data) {
    if (!data.genotype || data.phenotypes.empty()) {
        return;
    }
    const boost::shared_ptr<const Gwas::NameIdxMap> subjects = data.genotype->subjects();
    checkConsistency(nameSet(*subjects), "The genotype data", nameSet(*data.phenotypes.front()->subjects()),
                     "the phenotype data", "subject", "subjects");
    // The phenotypes of a data set come from one file and share its subjects.
    const std::vector<std::uint32_t> oldIndices = oldIndicesOf(*subjects, *data.phenotypes.front()->subjects());
    for (const boost::shared_ptr<Gwas::Phenotype>& phenotype : data.phenotypes) {
        phenotype->reorderSubjects(subjects, oldIndices);
    }
}

} // namespace DataInternal
