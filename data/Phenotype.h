#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <boost/dynamic_bitset.hpp>
#include <boost/shared_array.hpp>
#include <boost/shared_ptr.hpp>

#include "NameIdxMap.h"

namespace Gwas {

// A named trait: one value per subject index (missing ones filled in by the
// reader) and the flags of the values that were missing.
class Phenotype {
public:
    Phenotype(const std::string& name, boost::shared_ptr<const NameIdxMap> subjects,
              boost::shared_array<float> values, const boost::dynamic_bitset<>& missing);
    Phenotype(const Phenotype& other) = default;
    virtual ~Phenotype() = default;

    std::string name() const { return name_; }
    boost::shared_ptr<const NameIdxMap> subjects() const { return subjects_; }
    boost::shared_array<float> values() const { return values_; }
    const boost::dynamic_bitset<>& missing() const { return missing_; }
    std::string subjectName(std::size_t idx) const;

    // Puts the values and flags in the order of newSubjects, which holds the
    // same names: the subject at index i there is the one at oldIndices[i]
    // here.
    void reorderSubjects(boost::shared_ptr<const NameIdxMap> newSubjects,
                         const std::vector<std::uint32_t>& oldIndices);

private:
    std::string name_;
    boost::shared_ptr<const NameIdxMap> subjects_;
    boost::shared_array<float> values_;
    boost::dynamic_bitset<> missing_;
};

// A phenotype whose subjects are cases at or above the threshold.
class CaseCtrlPhenotype : public Phenotype {
public:
    CaseCtrlPhenotype(const std::string& name, boost::shared_ptr<const NameIdxMap> subjects,
                      boost::shared_array<float> values, const boost::dynamic_bitset<>& missing, float threshold);

    float threshold() const { return threshold_; }

private:
    float threshold_;
};

} // namespace Gwas
