#pragma once

#include <cstddef>

#include <boost/shared_array.hpp>

#include "analysis/scores/Score.h"

namespace Gwas {
namespace Vorq {

// The subject order of a trait: the subjects whose score is at or above the
// threshold first, then the others, each group shuffled.
boost::shared_array<unsigned int> createShuffleMap(const Score& score);

// The subjects whose score is at or above the threshold (a NaN is not).
std::size_t countCases(const Score& score);

} // namespace Vorq
} // namespace Gwas
