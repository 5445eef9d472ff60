/*
 * A Phenotype shares its subject map and its value array with other holders through shared
 * pointers. It owns its copy of the missing flags. reorderSubjects swaps all three for new ones in
 * another order; CaseCtrlPhenotype only adds a threshold.
 */
#include "Phenotype.h"

namespace Gwas {

Phenotype::Phenotype(const std::string& name, boost::shared_ptr<const NameIdxMap> subjects,
                     boost::shared_array<float> values, const boost::dynamic_bitset<>& missing)
    : name_(name), subjects_(subjects), values_(values), missing_(missing) {}

std::string Phenotype::subjectName(std::size_t idx) const {
    // bimap's at throws std::out_of_range for an index not in the map.
    return subjects_->right.at(idx);
}

void Phenotype::reorderSubjects(boost::shared_ptr<const NameIdxMap> newSubjects,
                                const std::vector<std::uint32_t>& oldIndices) {
    const std::size_t count = newSubjects->size();
    // New arrays rather than an in-place permutation: others holding the old value array keep the
    // old order. With oldIndices {2, 0, 1}, new value 0 is old value 2.
    boost::shared_array<float> values(new float[count]);
    boost::dynamic_bitset<> missing(count);
    for (std::size_t i = 0; i < count; ++i) {
        values[i] = values_[oldIndices[i]];
        missing[i] = missing_[oldIndices[i]];
    }
    subjects_ = newSubjects;
    values_ = values;
    missing_ = missing;
}

CaseCtrlPhenotype::CaseCtrlPhenotype(const std::string& name, boost::shared_ptr<const NameIdxMap> subjects,
                                     boost::shared_array<float> values, const boost::dynamic_bitset<>& missing,
                                     float threshold)
    : Phenotype(name, subjects, values, missing), threshold_(threshold) {}

} // namespace Gwas
