#pragma once

// What the device unit needs when g++ compiles it for the emulated machine:
// the launch geometry of the running thread and the launch itself, which runs
// the kernel once per thread slot (one after another, or on several host
// threads at once in the concurrent mode). That is exact for our kernels,
// which use no shared memory, barriers or atomics.

#include <cuda_runtime_api.h>

#include <cstddef>
#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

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
// deferred mode, at the device's next synchronising call. argumentAddresses
// holds the kernel's arguments that are addresses (nullptr for the others),
// in argument order, for the machine to check.
void enqueueKernel(unsigned int numBlocks, unsigned int numThreads, std::vector<const void*> argumentAddresses,
                   std::function<void()> threadBody);

// Makes a device variable known to the machine, which keeps one instance of
// it per device. The address that a variable of pointer type holds is checked
// when it is published and when a kernel is launched.
void registerDeviceVariable(const void* symbol, std::size_t bytes, const char* name, bool holdsAddress);

// The address that a kernel argument holds; nullptr when it is not a pointer.
template <typename T>
const void* addressIn(const T& argument) {
    if constexpr (std::is_pointer<T>::value) {
        return argument;
    } else {
        return nullptr;
    }
}

template <typename... Params, typename... Args>
void launchKernel(unsigned int numBlocks, unsigned int numThreads, void (*kernel)(Params...), Args... args) {
    std::tuple<Params...> arguments(args...);
    std::vector<const void*> addresses{addressIn(static_cast<Params>(args))...};
    enqueueKernel(numBlocks, numThreads, std::move(addresses), [kernel, arguments]() { std::apply(kernel, arguments); });
}

} // namespace EmulatedCuda
} // namespace Vorq
} // namespace Gwas
