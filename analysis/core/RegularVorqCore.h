#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "ComputeCore.h"
#include "analysis/combinations/SnpCombination.h"
#include "data/Progress.h"

namespace Gwas {
namespace Vorq {

// Combination to the number of training sets that selected it (its CVC), for
// every combination selected at least once; in lexicographic order.
typedef std::map<SnpCombination, std::uint32_t> CvcMap;

struct TestResult {
    // Mean testing accuracy over the partitions, a fraction.
    float testAccuracy;
    // Share of the permutations whose accuracy reached the observed one.
    double pValue;
};

// The cross-validating core: trains every combination, keeps those whose CVC
// reaches the threshold, tests them and writes one result line each.
class RegularVorqCore : public ComputeCore {
public:
    RegularVorqCore();

    void run(CombinationGenerator& generator) override;
    virtual CvcMap train(CombinationGenerator& generator) = 0;
    // One result per candidate, in candidate order.
    virtual std::vector<TestResult> test(const std::vector<SnpCombination>& candidates) = 0;

    std::uint32_t numSelEachTrain_ = 1;
    std::uint32_t numPermutations_ = 1000;
    bool isPairwise_ = false;
    // Not owned; a silent progress object until the driver installs its own.
    Progress* trainingProgress_;
    Progress* testingProgress_;

protected:
    void writeResultLine_(const SnpCombination& combination, std::uint32_t cvc, float testAccuracy,
                          double pValue);
};

} // namespace Vorq
} // namespace Gwas
