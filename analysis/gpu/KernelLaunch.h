#pragma once

// How the device unit launches its kernels and makes its variables known, in
// each of its two builds. Under nvcc: the language's launch syntax, and nvcc's
// own registration of the unit. Compiled by g++ for the emulated machine: a
// loop over the thread slots, and the machine's per-device variables; launch
// bounds, which only limit nvcc's register use, are dropped there.

#include <cstddef>

#ifdef __CUDACC__

namespace Gwas {
namespace Vorq {

template <typename... Params, typename... Args>
void launchKernel(unsigned int numBlocks, unsigned int numThreads, void (*kernel)(Params...), Args... args) {
    kernel<<<numBlocks, numThreads>>>(args...);
}

inline void registerDeviceVariable(const void*, std::size_t, const char*, bool) {}

} // namespace Vorq
} // namespace Gwas

#else

#include "analysis/gpu/emulated/EmulatedKernelLaunch.h"

#ifndef __launch_bounds__
#define __launch_bounds__(...)
#endif

namespace Gwas {
namespace Vorq {

using EmulatedCuda::launchKernel;
using EmulatedCuda::registerDeviceVariable;

} // namespace Vorq
} // namespace Gwas

#endif
