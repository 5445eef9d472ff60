#pragma once

// The emulated CUDA machine: our own test double of the CUDA runtime, linked
// into the emulated programs instead of libcudart, so that the GPU code runs
// and is tested on machines without a GPU.
//
// The environment variable VORQ_EMULATED_CUDA, read only by the emulated
// build, sets the machine and injects faults: "key=value" settings separated
// by commas, e.g. "devices=2,multiprocessors=2/3,deferred=1".
//   devices=N             number of devices (default 1)
//   multiprocessors=A/B   multiprocessors of device 0, 1, ... (the last entry
//                         holds for later devices; default 2)
//   mapHostMemory=1/0     whether each device can map host memory (default 1)
//   memory=BYTES/BYTES    device memory per device (default 1 GiB)
//   deferred=1            each launched kernel runs only at the next
//                         synchronising call on its device, as on an
//                         asynchronous GPU (default 0: at the launch)
//   concurrent=N          a pool of N host threads (N + 1 when N is even)
//                         runs the thread slots of each launch at once (see
//                         SlotRunner.h), so that a race between slots shows
//                         under ThreadSanitizer (default 0: one slot after
//                         another)
//   deviceCountResult=E   cudaGetDeviceCount answers the error number E
//   failAllocation=N      the Nth allocation (device, pitched or host) fails
//   setDeviceError=E[@D]  cudaSetDevice answers E (for device D only)
//   failLaunch=N          the Nth kernel launch is refused
//   failKernel=N          the kernel of the Nth launch fails while it runs;
//                         the next wait on its device reports it
// Memory of another device, released memory or a device address where a
// host address belongs is refused with cudaErrorInvalidValue and a line on
// standard error. Every address that a kernel can reach (the device variables
// of pointer type and the kernel's pointer arguments) must be null or lie in
// a live allocation of the launching device, its mapped page-locked host
// memory included: an address published otherwise is named by a line on
// standard error, and a launch that could reach one runs nothing and fails
// as at an illegal address (cudaErrorIllegalAddress at the next wait), with
// a line naming the variable or argument. Allocations have exactly the size
// asked for, so that the sanitizers see an access past their end. A kernel's
// writes to device variables are kept, as on a GPU.

#include <cuda_runtime_api.h>

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "EmulatedConfig.h"
#include "SlotRunner.h"

namespace Gwas {
namespace Vorq {
namespace EmulatedCuda {

// Starts a fresh machine from the environment's settings followed by
// `settings` (later keys win); everything held before is released. Throws
// std::invalid_argument for settings it cannot read.
void configureMachine(const std::string& settings);
// Allocations (device and host) that device `device` holds now.
std::size_t liveAllocations(int device);
// Kernels launched on `device` that have not run yet (deferred mode).
std::size_t pendingKernels(int device);

class EmulatedMachine {
public:
    static EmulatedMachine& instance();

    void configure(const std::string& settings);
    std::size_t liveAllocations(int device) const;
    std::size_t pendingKernels(int device) const;

    // False on a machine without devices; the calls below that work on the
    // current device need one.
    bool hasCurrentDevice() const;
    cudaError_t deviceCount(int* count) const;
    cudaError_t setDevice(int device);
    cudaError_t getDevice(int* device) const;
    cudaError_t resetDevice();
    cudaError_t properties(cudaDeviceProp* prop, int device) const;
    cudaError_t setFlags(unsigned int flags);
    cudaError_t getFlags(unsigned int* flags) const;

    cudaError_t allocateDevice(void** devPtr, std::size_t bytes);
    cudaError_t allocatePitched(void** devPtr, std::size_t* pitch, std::size_t width, std::size_t height);
    cudaError_t allocateHost(void** hostPtr, std::size_t bytes, unsigned int flags);
    cudaError_t devicePointerOf(void** devPtr, void* hostPtr, unsigned int flags) const;
    cudaError_t freeDevice(void* devPtr);
    cudaError_t freeHost(void* hostPtr);
    // The current device's memory: what its allocations leave, and all of it.
    cudaError_t memoryInfo(std::size_t* freeBytes, std::size_t* totalBytes) const;

    cudaError_t copy(void* dst, const void* src, std::size_t count, cudaMemcpyKind kind);
    cudaError_t copy2D(void* dst, std::size_t dpitch, const void* src, std::size_t spitch, std::size_t width,
                       std::size_t height, cudaMemcpyKind kind);
    cudaError_t fill(void* devPtr, int value, std::size_t count);
    cudaError_t copyToSymbol(const void* symbol, const void* src, std::size_t count, std::size_t offset,
                             cudaMemcpyKind kind);
    cudaError_t copyFromSymbol(void* dst, const void* symbol, std::size_t count, std::size_t offset,
                               cudaMemcpyKind kind);

    void launch(unsigned int numBlocks, unsigned int numThreads, std::vector<const void*> argumentAddresses,
                std::function<void()> threadBody);
    cudaError_t synchronize();

    // Every failing call leaves its error here, as the runtime does.
    cudaError_t record(cudaError_t error);
    cudaError_t takeLastError();
    cudaError_t peekLastError() const;

private:
    struct Allocation {
        std::size_t bytes;
        int device;
        bool isHost;
    };
    struct PendingKernel {
        unsigned int numBlocks;
        unsigned int numThreads;
        std::vector<const void*> argumentAddresses;
        std::function<void()> threadBody;
        bool fails;
    };
    struct DeviceState {
        std::map<const void*, std::vector<unsigned char>> symbolValues;
        std::vector<PendingKernel> pendingKernels;
        std::size_t deviceBytes = 0;
        unsigned int flags = 0;
        // A kernel fault stays until the device is reset, as on a GPU.
        cudaError_t stickyError = cudaSuccess;
    };

    EmulatedMachine();
    void releaseAll();
    bool isValidDevice(int device) const;
    DeviceState& current();
    bool allocationFails();
    cudaError_t allocate(void** ptr, std::size_t bytes, bool isHost);
    void release(std::map<const unsigned char*, Allocation>::iterator allocation);
    const Allocation* find(const void* ptr, std::size_t count, const unsigned char** start) const;
    // Why a kernel of `device` cannot reach `address`; empty when it can.
    std::string unreachable(const void* address, int device) const;
    void reportAddressPublished(const void* symbol);
    // Reports every address of the kernel that it cannot reach; true if any.
    bool reachesForeignMemory(int device, const PendingKernel& kernel) const;
    cudaError_t checkDeviceRange(const char* function, const void* ptr, std::size_t count) const;
    cudaError_t checkHostRange(const char* function, const void* ptr, std::size_t count) const;
    cudaError_t checkCopy(const char* function, void* dst, std::size_t dstCount, const void* src,
                          std::size_t srcCount, cudaMemcpyKind kind) const;
    bool isDeviceSide(const void* ptr) const;
    cudaError_t waitForCurrent();
    std::vector<unsigned char>& symbolValue(const void* symbol);
    // kind is cudaMemcpyHostToHost for a direction that does not fit.
    cudaError_t copyWithSymbol(const char* function, const void* symbol, void* other, std::size_t count,
                               std::size_t offset, cudaMemcpyKind kind, bool intoSymbol);
    void run(int device, const PendingKernel& kernel);

    EmulatedConfig config_;
    std::unique_ptr<SlotRunner> slotRunner_;
    std::vector<DeviceState> devices_;
    std::map<const unsigned char*, Allocation> allocations_;
    unsigned long allocationsMade_ = 0;
    unsigned long launchesMade_ = 0;
    cudaError_t lastError_ = cudaSuccess;
};

} // namespace EmulatedCuda
} // namespace Vorq
} // namespace Gwas
