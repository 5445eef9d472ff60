#pragma once

#include <cstdint>

#include <boost/shared_ptr.hpp>

#include "CudaArrays.h"

namespace Gwas {
namespace Vorq {

// n values for the set-up of the device generators, on GPU devIdx, drawn
// from the host generator: (rand() & 32767) x 2^49, one draw per value.
boost::shared_ptr<CudaDevArray<unsigned long long>> createRandSeedArray(int devIdx, std::uint64_t n);

// The value of one draw of the host generator.
unsigned long long randSeedValue(int draw);

} // namespace Vorq
} // namespace Gwas
