#pragma once

#include <cstdint>

#include <boost/shared_ptr.hpp>

#include "CudaArrays.h"

namespace Gwas {
namespace Vorq {

// n values for the set-up of the device generators, on GPU devIdx, drawn
// from the host generator: (draw & 32767) x 2^49, one draw per value.
boost::shared_ptr<CudaDevArray<unsigned long long>> createRandSeedArray(int devIdx, std::uint64_t n);

// One draw of the host generator reduced to its low 15 bits, the values 0 to
// 32767 of a generator whose maximum is 32767; the C library's maximum here is
// larger.
unsigned int randSeedDraw(std::uint32_t draw);

// The seed value of one draw: randSeedDraw(draw) x 2^49.
unsigned long long randSeedValue(std::uint32_t draw);

} // namespace Vorq
} // namespace Gwas
