#pragma once

#include <memory>
#include <vector>

#include <boost/shared_array.hpp>

#include "RegularVorqCudaDeviceTesting.h"
#include "data/Progress.h"

namespace Gwas {
namespace Vorq {

typedef std::vector<std::unique_ptr<RegularVorqCudaDeviceTesting>> TestingDevices;

// The observed sum over the partitions of each candidate's testing accuracy,
// in candidate order; the candidates are spread over the devices in passes.
boost::shared_array<float> calcObsTestAccuracySums(TestingDevices& devices,
                                                   const std::vector<const unsigned int*>& candidates,
                                                   Progress* progress);

// For each candidate, how many of its numPermutations permutations reached its
// observed sum; a candidate's tasks may be spread over batches and devices.
boost::shared_array<unsigned int> runPermutationTest(TestingDevices& devices,
                                                     const std::vector<const unsigned int*>& candidates,
                                                     const float* obsSums, unsigned int numPermutations,
                                                     Progress* progress);

} // namespace Vorq
} // namespace Gwas
