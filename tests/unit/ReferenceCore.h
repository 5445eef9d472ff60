#pragma once

#include <cstdint>
#include <vector>

#include "analysis/combinations/CombinationGenerator.h"
#include "analysis/core/ComputeCoreData.h"
#include "analysis/core/RegularVorqCore.h"

// Training and testing written as plainly as the rules state them, with none
// of the CPU core's layout or shortcuts: the core must agree with it to the
// last bit.
namespace ReferenceCore {

struct Settings {
    std::uint32_t numPartitions;
    std::uint32_t numSelEachTrain;
    std::uint32_t numPermutations;
    bool isPairwise;
    std::uint32_t shortestSnpDist;
};

std::vector<float> trainingValues(const Gwas::Vorq::ComputeCoreData& data,
                                  const Gwas::Vorq::SnpCombination& combination, std::uint32_t numPartitions);

float testAccuracy(const Gwas::Vorq::ComputeCoreData& data, const float* scores,
                   const Gwas::Vorq::SnpCombination& combination, std::uint32_t numPartitions);

Gwas::Vorq::CvcMap train(const Gwas::Vorq::ComputeCoreData& data, Gwas::Vorq::CombinationGenerator& generator,
                         const Settings& settings);

std::vector<Gwas::Vorq::TestResult> test(const Gwas::Vorq::ComputeCoreData& data,
                                         const std::vector<Gwas::Vorq::SnpCombination>& candidates,
                                         const Settings& settings);

} // namespace ReferenceCore
