#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "CombinationGroup.h"
#include "CombinationTrainer.h"
#include "LaneTrainer.h"
#include "SubjectOrderedGenotype.h"
#include "analysis/core/SelectedList.h"
#include "analysis/core/RegularVorqCore.h"

namespace Gwas {
namespace Vorq {

// The cross-validating core on the CPU: in training, passes over the
// subjects that feed several combinations sharing their first SNPs (16 at
// a time where the processor has 16-lane registers); in testing, one pass
// per candidate and permutation.
class RegularVorqCoreCpu : public RegularVorqCore {
public:
    CvcMap train(CombinationGenerator& generator) override;
    std::vector<TestResult> test(const std::vector<SnpCombination>& candidates) override;
    // True when training of dim on data_ takes 16 combinations at once: the
    // processor has 16-lane registers and it is expected to pay there.
    bool trainsInLanes(std::uint32_t dim) const;

private:
    // The genotype of data_ in its subject order, laid out once per bundle
    // (the driver gives a new bundle for other data) and reused by every
    // dimension scanned on it; only training without 16-lane registers
    // needs this copy.
    const SubjectOrderedGenotype& orderedGenotype_();
    // Trains the combinations of the generator in groups of those that share
    // their first dim - 1 SNPs, up to Trainer::maxGroup.
    template <class Trainer>
    CvcMap trainInGroups_(Trainer& trainer, CombinationGenerator& generator);
    // Trains the combinations of the group and empties it.
    template <class Trainer>
    void trainGroup_(Trainer& trainer, CombinationGroup& group, std::vector<SelectedList>& lists);

    boost::shared_ptr<ComputeCoreData> laidOutData_;
    std::unique_ptr<SubjectOrderedGenotype> laidOutGenotype_;
};

} // namespace Vorq
} // namespace Gwas
