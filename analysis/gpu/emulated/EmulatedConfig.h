#pragma once

#include <cuda_runtime_api.h>

#include <cstddef>
#include <string>
#include <vector>

namespace Gwas {
namespace Vorq {
namespace EmulatedCuda {

// The emulated machine and the faults it injects, as set by the environment
// variable VORQ_EMULATED_CUDA (see EmulatedMachine.h for its syntax).
struct EmulatedConfig {
    int numDevices = 1;
    // Per-device settings: device d takes entry d, or the last entry when the
    // list is shorter.
    std::vector<int> multiprocessors{2};
    std::vector<int> canMapHostMemory{1};
    std::vector<std::size_t> memoryBytes{std::size_t(1) << 30};
    bool deferred = false;
    // Host threads that run the thread slots of a launch at once; 0 or 1
    // runs them one after another in the launching thread.
    unsigned int concurrentThreads = 0;
    cudaError_t deviceCountResult = cudaSuccess;
    // Fault counters count from 1; 0 injects nothing.
    unsigned long failAllocation = 0;
    unsigned long failLaunch = 0;
    unsigned long failKernel = 0;
    cudaError_t setDeviceError = cudaSuccess;
    // The device whose selection answers setDeviceError; -1 for every device.
    int setDeviceErrorDevice = -1;

    int multiprocessorsOf(int device) const;
    bool canMapHostMemoryOf(int device) const;
    std::size_t memoryBytesOf(int device) const;
};

// Applies "key=value" settings, separated by commas or white space, on top of
// `config`. Throws std::invalid_argument naming the setting it cannot read.
void applyEmulatedSettings(const std::string& settings, EmulatedConfig& config);

} // namespace EmulatedCuda
} // namespace Vorq
} // namespace Gwas
