#include "Phenotype.h"

namespace Gwas {

Phenotype::Phenotype(const std::string& name, boost::shared_ptr<const NameIdxMap> subjects,
                     boost::shared_array<float> values, const boost::dynamic_bitset<>& missing)
    : name_(name), subjects_(subjects), values_(values), missing_(missing) {}

std::string Phenotype::subjectName(std::size_t idx) const {
    return subjects_->right.at(idx);
}

void Phenotype::reorderSubjects(boost::shared_ptr<const NameIdxMap> newSubjects) {
    const std::size_t count = newSubjects->size();
    boost::shared_array<float> values(new float[count]);
    boost::dynamic_bitset<> missing(count);
    for (const auto& entry : newSubjects->right) {
        const std::size_t oldIdx = subjects_->left.at(entry.second);
        values[entry.first] = values_[oldIdx];
        missing[entry.first] = missing_[oldIdx];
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
