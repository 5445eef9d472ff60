#pragma once

// What the device unit needs when g++ compiles it for the emulated machine:
// the launch geometry of the running thread and the launch itself, a loop
// over blocks × threads in slot order. That is exact for our kernels, which
// use no shared memory, barriers or atomics.

#include <cuda_runtime_api.h>

#include <cstddef>
#include <functional>
#include <tuple>
#include <utility>

namespace Gwas {
namespace Vorq {

// The launch geometry that the running kernel thread sees. In our namespace,
// where the kernels find them first: the device random library's host
// declarations already claim the global names.
extern thread_local uint3 threadIdx;
extern thread_local uint3 blockIdx;
extern thread_local dim3 blockDim;
extern thread_local dim3 gridDim;

namespace EmulatedCuda {

// Runs threadBody once per thread slot on the current device, now or, in
// deferred mode, at the device's next synchronising call.
void enqueueKernel(unsigned int numBlocks, unsigned int numThreads, std::function<void()> threadBody);

// Makes a device variable known to the machine, which keeps one instance of
// it per device.
void registerDeviceVariable(const void* symbol, std::size_t bytes);

template <typename... Params, typename... Args>
void launchKernel(unsigned int numBlocks, unsigned int numThreads, void (*kernel)(Params...), Args... args) {
    std::tuple<Params...> arguments(args...);
    enqueueKernel(numBlocks, numThreads, [kernel, arguments]() { std::apply(kernel, arguments); });
}

} // namespace EmulatedCuda
} // namespace Vorq
} // namespace Gwas
