/*
 * Builds the in-memory inputs of the score tests: subject maps, float arrays, quantitative and
 * case-control phenotypes, and covariate sets. Each builder makes its own subject map from the
 * number of values and pairs the values with an all-zero bitset of that length. Objects built from
 * lists of the same length therefore carry the same subject names in the same order.
 */
#pragma once

#include <string>
#include <vector>

#include <boost/dynamic_bitset.hpp>
#include <boost/make_shared.hpp>
#include <boost/shared_array.hpp>
#include <boost/shared_ptr.hpp>

#include "analysis/scores/Score.h"
#include "data/NameIdxMap.h"
#include "data/NameIdxMapInternal.h"
#include "data/Phenotype.h"

// Small traits and covariates built in memory for the score tests.
namespace ScoreTestData {

// Names start at s1, so a count of 3 gives s1, s2, s3 and a count of 0 an empty list.
inline boost::shared_ptr<const Gwas::NameIdxMap> subjects(std::size_t count) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < count; ++i) {
        names.push_back("s" + std::to_string(i + 1));
    }
    return DataInternal::buildNameIdxMap(names, "subject");
}

// The new array is owned by the shared_array, which frees it with delete[]; an empty vector gives
// a zero-length array.
inline boost::shared_array<float> array(const std::vector<float>& values) {
    boost::shared_array<float> result(new float[values.size()]);
    std::copy(values.begin(), values.end(), result.get());
    return result;
}

inline boost::shared_ptr<Gwas::Phenotype> quantitative(const std::string& name, const std::vector<float>& values) {
    return boost::make_shared<Gwas::Phenotype>(name, subjects(values.size()), array(values),
                                               boost::dynamic_bitset<>(values.size()));
}

// Built the same way as quantitative, with the threshold passed on to CaseCtrlPhenotype.
inline boost::shared_ptr<Gwas::CaseCtrlPhenotype> caseCtrl(const std::string& name, const std::vector<float>& values,
                                                           float threshold) {
    return boost::make_shared<Gwas::CaseCtrlPhenotype>(name, subjects(values.size()), array(values),
                                                       boost::dynamic_bitset<>(values.size()), threshold);
}

// Covariates named "#c1", "#c2", ... from their columns.
inline Gwas::Vorq::Covariate covariates(const std::vector<std::vector<float>>& columns) {
    // Column k becomes covariate "#c(k+1)", each with its own subject map sized by that column.
    Gwas::Vorq::Covariate result;
    for (std::size_t k = 0; k < columns.size(); ++k) {
        result.covariates.push_back(quantitative("#c" + std::to_string(k + 1), columns[k]));
    }
    return result;
}

} // namespace ScoreTestData
