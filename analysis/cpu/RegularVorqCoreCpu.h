#pragma once

#include <memory>
#include <vector>

#include "CombinationGroup.h"
#include "CombinationTrainer.h"
#include "SubjectOrderedGenotype.h"
#include "analysis/core/SelectedList.h"
#include "analysis/core/RegularVorqCore.h"

namespace Gwas {
namespace Vorq {

// The cross-validating core on the CPU: one pass over the subjects per
// combination in training, and per candidate and permutation in testing.
class RegularVorqCoreCpu : public RegularVorqCore {
public:
    CvcMap train(CombinationGenerator& generator) override;
    std::vector<TestResult> test(const std::vector<SnpCombination>& candidates) override;

private:
    // The genotype of data_ in its subject order, laid out once per bundle
    // (the driver gives a new bundle for other data) and reused by every
    // dimension scanned on it.
    const SubjectOrderedGenotype& orderedGenotype_();
    // Trains the combinations of the group and empties it.
    void trainGroup_(CombinationTrainer& trainer, CombinationGroup& group, std::vector<SelectedList>& lists);

    boost::shared_ptr<ComputeCoreData> laidOutData_;
    std::unique_ptr<SubjectOrderedGenotype> laidOutGenotype_;
};

} // namespace Vorq
} // namespace Gwas
