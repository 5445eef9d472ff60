// The emulated CUDA machine behaves as the back end needs a GPU to behave:
// devices, memory owned by its device, per-device device variables, the
// launch loop, deferred kernels and the injected faults.
#include <gtest/gtest.h>

#include <cuda_runtime_api.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "gpu/CudaDeviceCore.h"
#include "gpu/emulated/EmulatedKernelLaunch.h"
#include "gpu/emulated/EmulatedMachine.h"

namespace Gwas {
namespace Vorq {
namespace CudaDeviceCore {
// The device unit's variable, an ordinary global on the emulated machine.
extern float scoreRatio;
} // namespace CudaDeviceCore
} // namespace Vorq
} // namespace Gwas

namespace {

using namespace Gwas::Vorq;
using EmulatedCuda::configureMachine;

std::vector<unsigned int>* visitedSlots = nullptr;
std::vector<float>* seenRatios = nullptr;

void recordSlotKernel(unsigned long long offset) {
    const unsigned int slot = blockIdx.x * blockDim.x + threadIdx.x;
    visitedSlots->push_back(slot + static_cast<unsigned int>(offset) + 100u * gridDim.x);
}

void recordRatioKernel() {
    seenRatios->push_back(CudaDeviceCore::scoreRatio);
}

void writeSlotKernel(unsigned int* out) {
    out[blockIdx.x * blockDim.x + threadIdx.x] = 7;
}

class EmulatedMachineTest : public ::testing::Test {
protected:
    void SetUp() override {
        visitedSlots = &slots;
        seenRatios = &ratios;
    }
    void TearDown() override {
        configureMachine("");
    }
    std::vector<unsigned int> slots;
    std::vector<float> ratios;
};

TEST_F(EmulatedMachineTest, DevicesAndTheirSelection) {
    configureMachine("devices=2,multiprocessors=14/3,mapHostMemory=1/0");
    int count = -1;
    EXPECT_EQ(cudaSuccess, cudaGetDeviceCount(&count));
    EXPECT_EQ(2, count);
    cudaDeviceProp prop;
    ASSERT_EQ(cudaSuccess, cudaGetDeviceProperties(&prop, 0));
    EXPECT_EQ(14, prop.multiProcessorCount);
    EXPECT_EQ(1, prop.canMapHostMemory);
    ASSERT_EQ(cudaSuccess, cudaGetDeviceProperties(&prop, 1));
    EXPECT_EQ(3, prop.multiProcessorCount);
    EXPECT_EQ(0, prop.canMapHostMemory);
    EXPECT_EQ(cudaErrorInvalidDevice, cudaGetDeviceProperties(&prop, 2));

    EXPECT_EQ(cudaSuccess, cudaSetDevice(1));
    EXPECT_EQ(cudaErrorInvalidDevice, cudaSetDevice(2));
    EXPECT_EQ(cudaErrorInvalidDevice, cudaSetDevice(-1));
    int device = -1;
    cudaGetDevice(&device);
    EXPECT_EQ(1, device);
    EXPECT_EQ(cudaErrorInvalidDevice, cudaGetLastError());
    EXPECT_EQ(cudaSuccess, cudaGetLastError());
}

TEST_F(EmulatedMachineTest, DeviceCountAndSelectionAnswerInjectedErrors) {
    configureMachine("devices=2,deviceCountResult=35,setDeviceError=708@1");
    int count = -1;
    EXPECT_EQ(cudaErrorInsufficientDriver, cudaGetDeviceCount(&count));
    EXPECT_EQ(0, count);
    EXPECT_EQ(cudaSuccess, cudaSetDevice(0));
    EXPECT_EQ(cudaErrorSetOnActiveProcess, cudaSetDevice(1));
    configureMachine("devices=0");
    EXPECT_EQ(cudaSuccess, cudaGetDeviceCount(&count));
    EXPECT_EQ(0, count);
    void* pointer = nullptr;
    EXPECT_EQ(cudaErrorNoDevice, cudaMalloc(&pointer, 16));
    EXPECT_EQ(cudaErrorNoDevice, cudaDeviceReset());
    EmulatedCuda::launchKernel(1, 1, recordSlotKernel, 0ull);
    EXPECT_EQ(cudaErrorNoDevice, cudaGetLastError());
}

TEST_F(EmulatedMachineTest, UnreadableSettingsAreRefused) {
    EXPECT_THROW(configureMachine("devices=two"), std::invalid_argument);
    EXPECT_THROW(configureMachine("gpus=2"), std::invalid_argument);
    EXPECT_THROW(configureMachine("devices"), std::invalid_argument);
    EXPECT_THROW(configureMachine("multiprocessors=2//3"), std::invalid_argument);
}

TEST_F(EmulatedMachineTest, MemoryBelongsToItsDevice) {
    configureMachine("devices=2");
    cudaSetDevice(0);
    void* onZero = nullptr;
    ASSERT_EQ(cudaSuccess, cudaMalloc(&onZero, 64));
    std::vector<unsigned char> host(64, 1);
    EXPECT_EQ(cudaSuccess, cudaMemcpy(onZero, host.data(), 64, cudaMemcpyHostToDevice));
    EXPECT_EQ(cudaErrorInvalidValue, cudaMemcpy(onZero, host.data(), 65 + 256, cudaMemcpyHostToDevice));
    EXPECT_EQ(cudaErrorInvalidValue, cudaMemcpy(host.data(), onZero, 64, cudaMemcpyHostToDevice));

    cudaSetDevice(1);
    EXPECT_EQ(cudaErrorInvalidValue, cudaMemcpy(onZero, host.data(), 64, cudaMemcpyHostToDevice));
    EXPECT_EQ(cudaErrorInvalidValue, cudaFree(onZero));
    EXPECT_EQ(1u, EmulatedCuda::liveAllocations(0));

    cudaSetDevice(0);
    EXPECT_EQ(cudaSuccess, cudaFree(onZero));
    EXPECT_EQ(0u, EmulatedCuda::liveAllocations(0));
    EXPECT_EQ(cudaErrorInvalidValue, cudaFree(onZero));
    EXPECT_EQ(cudaSuccess, cudaFree(nullptr));
}

TEST_F(EmulatedMachineTest, ResetReleasesOnlyTheCurrentDevicesMemory) {
    configureMachine("devices=2");
    void* pointers[4] = {};
    cudaSetDevice(0);
    cudaMalloc(&pointers[0], 16);
    cudaHostAlloc(&pointers[1], 16, cudaHostAllocMapped);
    cudaSetDevice(1);
    cudaMalloc(&pointers[2], 16);
    size_t pitch = 0;
    cudaMallocPitch(&pointers[3], &pitch, 3, 10);
    EXPECT_GE(pitch, 3u);
    EXPECT_EQ(2u, EmulatedCuda::liveAllocations(1));

    cudaSetDevice(0);
    EXPECT_EQ(cudaSuccess, cudaDeviceReset());
    EXPECT_EQ(0u, EmulatedCuda::liveAllocations(0));
    EXPECT_EQ(2u, EmulatedCuda::liveAllocations(1));
    EXPECT_EQ(cudaErrorInvalidValue, cudaFree(pointers[0]));
}

TEST_F(EmulatedMachineTest, AllocationFaultsAndMemoryLimit) {
    configureMachine("devices=2,failAllocation=3,memory=1024/4096");
    void* pointer = nullptr;
    EXPECT_EQ(cudaSuccess, cudaMalloc(&pointer, 16));
    EXPECT_EQ(cudaSuccess, cudaHostAlloc(&pointer, 16, cudaHostAllocMapped));
    EXPECT_EQ(cudaErrorMemoryAllocation, cudaMalloc(&pointer, 16));
    EXPECT_EQ(nullptr, pointer);
    EXPECT_EQ(cudaSuccess, cudaMalloc(&pointer, 16));
    EXPECT_EQ(cudaErrorMemoryAllocation, cudaMalloc(&pointer, 1024));
    cudaSetDevice(1);
    EXPECT_EQ(cudaSuccess, cudaMalloc(&pointer, 1024));
    EXPECT_EQ(cudaErrorMemoryAllocation, cudaGetLastError());
}

TEST_F(EmulatedMachineTest, MappedHostMemoryIsSeenByItsDeviceOnly) {
    configureMachine("devices=3,mapHostMemory=1/1/0");
    void* host = nullptr;
    ASSERT_EQ(cudaSuccess, cudaHostAlloc(&host, 32, cudaHostAllocMapped));
    void* device = nullptr;
    EXPECT_EQ(cudaSuccess, cudaHostGetDevicePointer(&device, host, 0));
    EXPECT_EQ(host, device);
    cudaSetDevice(1);
    EXPECT_EQ(cudaErrorInvalidValue, cudaHostGetDevicePointer(&device, host, 0));
    cudaSetDevice(2);
    void* unmappable = nullptr;
    EXPECT_EQ(cudaErrorInvalidValue, cudaHostAlloc(&unmappable, 32, cudaHostAllocMapped));
    EXPECT_EQ(cudaSuccess, cudaFreeHost(host));
    EXPECT_EQ(cudaErrorInvalidValue, cudaFreeHost(host));
}

TEST_F(EmulatedMachineTest, PitchedCopyKeepsRowsApart) {
    configureMachine("");
    void* rows = nullptr;
    size_t pitch = 0;
    ASSERT_EQ(cudaSuccess, cudaMallocPitch(&rows, &pitch, 3, 2));
    const unsigned char source[6] = {1, 2, 3, 4, 5, 6};
    ASSERT_EQ(cudaSuccess, cudaMemcpy2D(rows, pitch, source, 3, 3, 2, cudaMemcpyHostToDevice));
    unsigned char back[6] = {};
    ASSERT_EQ(cudaSuccess, cudaMemcpy2D(back, 3, rows, pitch, 3, 2, cudaMemcpyDeviceToHost));
    EXPECT_EQ(std::vector<unsigned char>(source, source + 6), std::vector<unsigned char>(back, back + 6));
    unsigned char second = 0;
    cudaMemcpy(&second, static_cast<unsigned char*>(rows) + pitch, 1, cudaMemcpyDeviceToHost);
    EXPECT_EQ(4, second);
    EXPECT_EQ(cudaErrorInvalidPitchValue, cudaMemcpy2D(rows, 2, source, 3, 3, 2, cudaMemcpyHostToDevice));
    cudaFree(rows);
}

TEST_F(EmulatedMachineTest, PublishedVariablesArePerDevice) {
    configureMachine("devices=2");
    const float published[2] = {-1.5f, -2.5f};
    for (int device = 0; device < 2; ++device) {
        cudaSetDevice(device);
        ASSERT_EQ(cudaSuccess, CudaDeviceCore::publish(CudaDeviceCore::Variable::scoreRatio, &published[device],
                                                       sizeof published[device]));
    }
    for (int device = 1; device >= 0; --device) {
        cudaSetDevice(device);
        float back = 0.0f;
        cudaMemcpyFromSymbol(&back, &CudaDeviceCore::scoreRatio, sizeof back);
        EXPECT_EQ(published[device], back);
        EmulatedCuda::launchKernel(1, 1, recordRatioKernel);
        EXPECT_EQ(cudaSuccess, cudaDeviceSynchronize());
    }
    EXPECT_EQ((std::vector<float>{-2.5f, -1.5f}), ratios);

    const double wide = 1.0;
    EXPECT_EQ(cudaErrorInvalidValue, CudaDeviceCore::publish(CudaDeviceCore::Variable::scoreRatio, &wide, sizeof wide));
    cudaDeviceReset();
    float afterReset = 1.0f;
    cudaMemcpyFromSymbol(&afterReset, &CudaDeviceCore::scoreRatio, sizeof afterReset);
    EXPECT_EQ(0.0f, afterReset);
    int unknown = 0;
    EXPECT_EQ(cudaErrorInvalidSymbol, cudaMemcpyToSymbol(&unknown, &unknown, sizeof unknown));
}

TEST_F(EmulatedMachineTest, LaunchRunsBlocksTimesThreadsInSlotOrder) {
    configureMachine("deferred=0");
    EmulatedCuda::launchKernel(2, 3, recordSlotKernel, 10ull);
    EXPECT_EQ((std::vector<unsigned int>{210, 211, 212, 213, 214, 215}), slots);
    EmulatedCuda::launchKernel(0, 3, recordSlotKernel, 0ull);
    EXPECT_EQ(cudaErrorInvalidConfiguration, cudaGetLastError());
    EmulatedCuda::launchKernel(1, 1025, recordSlotKernel, 0ull);
    EXPECT_EQ(cudaErrorInvalidConfiguration, cudaGetLastError());
    EXPECT_EQ(6u, slots.size());
}

TEST_F(EmulatedMachineTest, DeferredKernelsRunAtTheirDevicesNextWait) {
    configureMachine("devices=2,deferred=1");
    unsigned int* mapped = nullptr;
    cudaHostAlloc(reinterpret_cast<void**>(&mapped), 4 * sizeof(unsigned int), cudaHostAllocMapped);
    // Page-locked memory starts undefined, as on a real GPU.
    std::fill_n(mapped, 4, 0u);
    EmulatedCuda::launchKernel(1, 4, writeSlotKernel, mapped);
    EXPECT_EQ(1u, EmulatedCuda::pendingKernels(0));

    unsigned int copied[4] = {};
    cudaMemcpy(copied, mapped, sizeof copied, cudaMemcpyHostToHost);
    EXPECT_EQ(0u, copied[3]);
    cudaSetDevice(1);
    cudaDeviceSynchronize();
    EXPECT_EQ(0u, mapped[0]);

    cudaSetDevice(0);
    EXPECT_EQ(cudaSuccess, cudaDeviceSynchronize());
    EXPECT_EQ(0u, EmulatedCuda::pendingKernels(0));
    EXPECT_EQ(7u, mapped[3]);

    void* onDevice = nullptr;
    cudaMalloc(&onDevice, 4);
    mapped[0] = 0;
    EmulatedCuda::launchKernel(1, 1, writeSlotKernel, mapped);
    cudaMemcpy(copied, onDevice, 4, cudaMemcpyDeviceToHost);
    EXPECT_EQ(7u, mapped[0]);
    cudaFree(onDevice);
    cudaFreeHost(mapped);
}

TEST_F(EmulatedMachineTest, RefusedLaunchIsReportedAfterItAndRunsNothing) {
    configureMachine("failLaunch=2");
    EmulatedCuda::launchKernel(1, 1, recordSlotKernel, 0ull);
    EXPECT_EQ(cudaSuccess, cudaGetLastError());
    EmulatedCuda::launchKernel(1, 1, recordSlotKernel, 0ull);
    EXPECT_EQ(cudaErrorLaunchFailure, cudaGetLastError());
    EXPECT_EQ(cudaSuccess, cudaDeviceSynchronize());
    EXPECT_EQ(1u, slots.size());
}

TEST_F(EmulatedMachineTest, FailedKernelIsReportedByTheNextWaitUntilReset) {
    configureMachine("devices=2,failKernel=1");
    EmulatedCuda::launchKernel(1, 1, recordSlotKernel, 0ull);
    EXPECT_EQ(cudaErrorLaunchFailure, cudaDeviceSynchronize());
    int value = 0;
    void* onDevice = nullptr;
    cudaSetDevice(1);
    ASSERT_EQ(cudaSuccess, cudaMalloc(&onDevice, sizeof value));
    EXPECT_EQ(cudaSuccess, cudaMemcpy(onDevice, &value, sizeof value, cudaMemcpyHostToDevice));
    cudaSetDevice(0);
    EXPECT_EQ(cudaErrorLaunchFailure, cudaDeviceSynchronize());
    cudaDeviceReset();
    EXPECT_EQ(cudaSuccess, cudaDeviceSynchronize());
    EXPECT_TRUE(slots.empty());
}

} // namespace
