// The emulated CUDA machine behaves as the back end needs a GPU to behave:
// devices, memory owned by its device and of the exact size asked for,
// per-device device variables that kernels read and write, the launch loop
// (its slots one after another or on a pool of host threads), the addresses
// a kernel may reach, deferred kernels and the injected faults. Every kernel
// here writes only what its own thread slot owns, so that it is race-free
// when the slots run at once.
#include <gtest/gtest.h>

#include <cuda_runtime_api.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "../NamedCase.h"
#include "analysis/gpu/CudaDeviceCore.h"
#include "analysis/gpu/emulated/EmulatedKernelLaunch.h"
#include "analysis/gpu/emulated/EmulatedMachine.h"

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

// Device variables of the tests alone, registered as the device unit
// registers its own.
unsigned int launchCount = 0;
// Unlike launchCount, this variable holds an address. KernelReachTest checks the address both when
// it is published and when a kernel is launched.
const unsigned int* reachedBlock = nullptr;
// The comma expression registers both variables during static initialization, before any test
// runs. The stored true is never read.
const bool testVariablesRegistered =
    (EmulatedCuda::registerDeviceVariable(&launchCount, sizeof launchCount, "launchCount", false),
     EmulatedCuda::registerDeviceVariable(&reachedBlock, sizeof reachedBlock, "reachedBlock", true), true);

// The slot's index over the whole launch. For example, thread 2 of block 1 in blocks of 3 threads
// is slot 5.
unsigned int slotOf() {
    return blockIdx.x * blockDim.x + threadIdx.x;
}

// What each slot recorded, one list per slot.
std::vector<std::vector<unsigned int>>* slotRecords = nullptr;
std::vector<float>* seenRatios = nullptr;
std::vector<std::thread::id>* slotHostThreads = nullptr;

// Each slot appends only to its own list. The record is slot + offset + 100 × blocks: in 2 blocks
// with offset 10, slot 0 records 210.
void recordSlotKernel(unsigned long long offset) {
    const unsigned int slot = slotOf();
    (*slotRecords)[slot].push_back(slot + static_cast<unsigned int>(offset) + 100u * gridDim.x);
}

// Launched with one slot.
void recordRatioKernel() {
    // Reads the current device's copy of the variable. A single slot keeps the push_back free of
    // races.
    seenRatios->push_back(CudaDeviceCore::scoreRatio);
}

// Each slot writes 7 only into its own element.
void writeSlotKernel(unsigned int* out) {
    out[slotOf()] = 7;
}

// Records which host thread ran each slot. The vector must already hold at least blocks × threads
// elements.
void recordHostThreadKernel() {
    (*slotHostThreads)[slotOf()] = std::this_thread::get_id();
}

// Slot 0 alone writes the variable.
void countLaunchKernel() {
    // One increment per launch, whatever the geometry. If every slot wrote, the slots would race
    // in concurrent mode.
    if (slotOf() == 0) {
        launchCount = launchCount + 1;
    }
}

// Records 1 plus what it reads through the variable and the argument that
// are not null.
void readThroughKernel(const unsigned int* argument) {
    // For example, an address holding 41 gives 42, and with both pointers null the result is 1.
    unsigned int value = 1;
    value += reachedBlock == nullptr ? 0 : *reachedBlock;
    value += argument == nullptr ? 0 : *argument;
    (*slotRecords)[slotOf()].push_back(value);
}

class EmulatedMachineTest : public ::testing::Test {
protected:
    // Points the kernels' globals at this fixture's members before each test.
    void SetUp() override {
        slotRecords = &records;
        seenRatios = &ratios;
    }
    void TearDown() override {
        configureMachine("");
    }
    // The records of slots 0, 1, ... in turn.
    std::vector<unsigned int> recorded() const {
        // Concatenates the lists by slot rather than by running order. This keeps the result
        // deterministic when slots run on several threads.
        std::vector<unsigned int> values;
        for (const std::vector<unsigned int>& slot : records) {
            values.insert(values.end(), slot.begin(), slot.end());
        }
        return values;
    }
    // Eight lists cover the largest launch that records here, 2 blocks × 4 threads.
    std::vector<std::vector<unsigned int>> records = std::vector<std::vector<unsigned int>>(8);
    std::vector<float> ratios;
};

TEST_F(EmulatedMachineTest, DevicesAndTheirSelection) {
    // Values separated by "/" are per device: device 0 gets 14 multiprocessors and can map host
    // memory; device 1 gets 3 and cannot.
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
    // Devices are numbered 0 and 1 only.
    EXPECT_EQ(cudaErrorInvalidDevice, cudaGetDeviceProperties(&prop, 2));

    EXPECT_EQ(cudaSuccess, cudaSetDevice(1));
    EXPECT_EQ(cudaErrorInvalidDevice, cudaSetDevice(2));
    EXPECT_EQ(cudaErrorInvalidDevice, cudaSetDevice(-1));
    int device = -1;
    // The refused selections leave device 1 current.
    cudaGetDevice(&device);
    EXPECT_EQ(1, device);
    // The last error is the refused selection. Reading it clears it, so the second read returns
    // success.
    EXPECT_EQ(cudaErrorInvalidDevice, cudaGetLastError());
    EXPECT_EQ(cudaSuccess, cudaGetLastError());
}

TEST_F(EmulatedMachineTest, DeviceCountAndSelectionAnswerInjectedErrors) {
    // deviceCountResult makes cudaGetDeviceCount return that code. setDeviceError=708@1 makes only
    // cudaSetDevice(1) return 708.
    configureMachine("devices=2,deviceCountResult=35,setDeviceError=708@1");
    int count = -1;
    EXPECT_EQ(cudaErrorInsufficientDriver, cudaGetDeviceCount(&count));
    // On the injected error, the count is set to 0 rather than left at -1.
    EXPECT_EQ(0, count);
    EXPECT_EQ(cudaSuccess, cudaSetDevice(0));
    EXPECT_EQ(cudaErrorSetOnActiveProcess, cudaSetDevice(1));
    // With no devices, counting still succeeds. Allocation, reset and launches report
    // cudaErrorNoDevice; the launch reports it through cudaGetLastError.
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
    // Refused settings: a non-numeric value, an unknown key, a key with no value, and an empty
    // per-device field.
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
    std::vector<unsigned char> host(65, 1);
    EXPECT_EQ(cudaSuccess, cudaMemcpy(onZero, host.data(), 64, cudaMemcpyHostToDevice));
    // The block is exactly 64 bytes, so copying 65 is refused.
    EXPECT_EQ(cudaErrorInvalidValue, cudaMemcpy(onZero, host.data(), 65, cudaMemcpyHostToDevice));
    // The device block is the source here, which contradicts the HostToDevice kind.
    EXPECT_EQ(cudaErrorInvalidValue, cudaMemcpy(host.data(), onZero, 64, cudaMemcpyHostToDevice));

    cudaSetDevice(1);
    // With device 1 current, device 0's block can be neither written nor freed. It stays live on
    // device 0.
    EXPECT_EQ(cudaErrorInvalidValue, cudaMemcpy(onZero, host.data(), 64, cudaMemcpyHostToDevice));
    EXPECT_EQ(cudaErrorInvalidValue, cudaFree(onZero));
    EXPECT_EQ(1u, EmulatedCuda::liveAllocations(0));

    cudaSetDevice(0);
    EXPECT_EQ(cudaSuccess, cudaFree(onZero));
    EXPECT_EQ(0u, EmulatedCuda::liveAllocations(0));
    // A second free of the same block is refused, while freeing null succeeds.
    EXPECT_EQ(cudaErrorInvalidValue, cudaFree(onZero));
    EXPECT_EQ(cudaSuccess, cudaFree(nullptr));
}

TEST_F(EmulatedMachineTest, ResetReleasesOnlyTheCurrentDevicesMemory) {
    configureMachine("devices=2");
    void* pointers[4] = {};
    cudaSetDevice(0);
    cudaMalloc(&pointers[0], 16);
    // Mapped host memory also belongs to the device current when it is allocated.
    cudaHostAlloc(&pointers[1], 16, cudaHostAllocMapped);
    cudaSetDevice(1);
    cudaMalloc(&pointers[2], 16);
    size_t pitch = 0;
    cudaMallocPitch(&pointers[3], &pitch, 3, 10);
    // The pitch is at least the row width of 3 bytes.
    EXPECT_GE(pitch, 3u);
    EXPECT_EQ(2u, EmulatedCuda::liveAllocations(1));

    cudaSetDevice(0);
    // Reset releases device 0's block and its mapped host block. Device 1's two blocks remain.
    EXPECT_EQ(cudaSuccess, cudaDeviceReset());
    EXPECT_EQ(0u, EmulatedCuda::liveAllocations(0));
    EXPECT_EQ(2u, EmulatedCuda::liveAllocations(1));
    // The released block is no longer valid.
    EXPECT_EQ(cudaErrorInvalidValue, cudaFree(pointers[0]));
}

TEST_F(EmulatedMachineTest, AllocationFaultsAndMemoryLimit) {
    // failAllocation=3 refuses the third allocation, counting host allocations too.
    // memory=1024/4096 sets each device's memory.
    configureMachine("devices=2,failAllocation=3,memory=1024/4096");
    void* pointer = nullptr;
    EXPECT_EQ(cudaSuccess, cudaMalloc(&pointer, 16));
    EXPECT_EQ(cudaSuccess, cudaHostAlloc(&pointer, 16, cudaHostAllocMapped));
    EXPECT_EQ(cudaErrorMemoryAllocation, cudaMalloc(&pointer, 16));
    // A refused allocation nulls the pointer.
    EXPECT_EQ(nullptr, pointer);
    EXPECT_EQ(cudaSuccess, cudaMalloc(&pointer, 16));
    // 1024 bytes no longer fit in device 0's 1024 once earlier blocks are live.
    EXPECT_EQ(cudaErrorMemoryAllocation, cudaMalloc(&pointer, 1024));
    cudaSetDevice(1);
    EXPECT_EQ(cudaSuccess, cudaMalloc(&pointer, 1024));
    // Later successful calls do not clear the last error, so the refusal on device 0 is still
    // reported.
    EXPECT_EQ(cudaErrorMemoryAllocation, cudaGetLastError());
}

TEST_F(EmulatedMachineTest, MappedHostMemoryIsSeenByItsDeviceOnly) {
    // Only devices 0 and 1 can map host memory.
    configureMachine("devices=3,mapHostMemory=1/1/0");
    void* host = nullptr;
    ASSERT_EQ(cudaSuccess, cudaHostAlloc(&host, 32, cudaHostAllocMapped));
    void* device = nullptr;
    EXPECT_EQ(cudaSuccess, cudaHostGetDevicePointer(&device, host, 0));
    // The emulated device pointer of mapped memory is the host address itself.
    EXPECT_EQ(host, device);
    cudaSetDevice(1);
    // Device 1 can map, but not memory that was mapped for device 0.
    EXPECT_EQ(cudaErrorInvalidValue, cudaHostGetDevicePointer(&device, host, 0));
    cudaSetDevice(2);
    void* unmappable = nullptr;
    EXPECT_EQ(cudaErrorInvalidValue, cudaHostAlloc(&unmappable, 32, cudaHostAllocMapped));
    EXPECT_EQ(cudaSuccess, cudaFreeHost(host));
    // A second free of host memory is refused.
    EXPECT_EQ(cudaErrorInvalidValue, cudaFreeHost(host));
}

TEST_F(EmulatedMachineTest, PitchedCopyKeepsRowsApart) {
    configureMachine("");
    void* rows = nullptr;
    size_t pitch = 0;
    // Two rows of 3 bytes; the runtime chooses the pitch.
    ASSERT_EQ(cudaSuccess, cudaMallocPitch(&rows, &pitch, 3, 2));
    const unsigned char source[6] = {1, 2, 3, 4, 5, 6};
    ASSERT_EQ(cudaSuccess, cudaMemcpy2D(rows, pitch, source, 3, 3, 2, cudaMemcpyHostToDevice));
    unsigned char back[6] = {};
    ASSERT_EQ(cudaSuccess, cudaMemcpy2D(back, 3, rows, pitch, 3, 2, cudaMemcpyDeviceToHost));
    EXPECT_EQ(std::vector<unsigned char>(source, source + 6), std::vector<unsigned char>(back, back + 6));
    unsigned char second = 0;
    // The second row starts one pitch in, so its first byte is source[3], which is 4.
    cudaMemcpy(&second, static_cast<unsigned char*>(rows) + pitch, 1, cudaMemcpyDeviceToHost);
    EXPECT_EQ(4, second);
    // A destination pitch of 2 is narrower than the 3-byte rows.
    EXPECT_EQ(cudaErrorInvalidPitchValue, cudaMemcpy2D(rows, 2, source, 3, 3, 2, cudaMemcpyHostToDevice));
    cudaFree(rows);
}

TEST_F(EmulatedMachineTest, PublishedVariablesArePerDevice) {
    configureMachine("devices=2");
    const float published[2] = {-1.5f, -2.5f};
    for (int device = 0; device < 2; ++device) {
        cudaSetDevice(device);
        // Each device gets its own value of the same variable.
        ASSERT_EQ(cudaSuccess, CudaDeviceCore::publish(CudaDeviceCore::Variable::scoreRatio, &published[device],
                                                       sizeof published[device]));
    }
    // Reading back in reverse order shows the devices hold separate copies.
    for (int device = 1; device >= 0; --device) {
        cudaSetDevice(device);
        float back = 0.0f;
        cudaMemcpyFromSymbol(&back, &CudaDeviceCore::scoreRatio, sizeof back);
        EXPECT_EQ(published[device], back);
        // The kernel sees the copy of the device that is current at launch.
        EmulatedCuda::launchKernel(1, 1, recordRatioKernel);
        EXPECT_EQ(cudaSuccess, cudaDeviceSynchronize());
    }
    EXPECT_EQ((std::vector<float>{-2.5f, -1.5f}), ratios);

    const double wide = 1.0;
    // A size that differs from the variable's is refused.
    EXPECT_EQ(cudaErrorInvalidValue, CudaDeviceCore::publish(CudaDeviceCore::Variable::scoreRatio, &wide, sizeof wide));
    // Reset zeroes the current device's copy.
    cudaDeviceReset();
    float afterReset = 1.0f;
    cudaMemcpyFromSymbol(&afterReset, &CudaDeviceCore::scoreRatio, sizeof afterReset);
    EXPECT_EQ(0.0f, afterReset);
    int unknown = 0;
    // An address that was never registered is not a symbol.
    EXPECT_EQ(cudaErrorInvalidSymbol, cudaMemcpyToSymbol(&unknown, &unknown, sizeof unknown));
}

TEST_F(EmulatedMachineTest, LaunchRunsEachOfBlocksTimesThreadsSlotsOnce) {
    // With deferred=0, kernels run inside launchKernel, so records exist without a wait.
    configureMachine("deferred=0");
    EmulatedCuda::launchKernel(2, 3, recordSlotKernel, 10ull);
    EXPECT_EQ((std::vector<unsigned int>{210, 211, 212, 213, 214, 215}), recorded());
    // Zero blocks and 1025 threads per block are invalid configurations. They run nothing, and the
    // six earlier records stay.
    EmulatedCuda::launchKernel(0, 3, recordSlotKernel, 0ull);
    EXPECT_EQ(cudaErrorInvalidConfiguration, cudaGetLastError());
    EmulatedCuda::launchKernel(1, 1025, recordSlotKernel, 0ull);
    EXPECT_EQ(cudaErrorInvalidConfiguration, cudaGetLastError());
    EXPECT_EQ(6u, recorded().size());
}

TEST_F(EmulatedMachineTest, ConcurrentModeRunsNeighbouringSlotsOnAPoolOfHostThreads) {
    // Three host threads run the slots.
    configureMachine("concurrent=3");
    EmulatedCuda::launchKernel(2, 4, recordSlotKernel, 10ull);
    ASSERT_EQ(cudaSuccess, cudaDeviceSynchronize());
    // Records stay in slot order because recorded() gathers them by slot.
    EXPECT_EQ((std::vector<unsigned int>{210, 211, 212, 213, 214, 215, 216, 217}), recorded());
    std::vector<std::thread::id> first(8);
    std::vector<std::thread::id> second(8);
    for (std::vector<std::thread::id>* hostThreads : {&first, &second}) {
        slotHostThreads = hostThreads;
        EmulatedCuda::launchKernel(2, 4, recordHostThreadKernel);
        ASSERT_EQ(cudaSuccess, cudaDeviceSynchronize());
    }
    // No slot runs on the test's thread. Slot s runs on the same thread as slot s mod 3, and
    // neighbouring slots run on different threads.
    for (unsigned int slot = 0; slot < 8; ++slot) {
        EXPECT_NE(std::this_thread::get_id(), first[slot]) << slot;
        EXPECT_EQ(first[slot % 3], first[slot]) << slot;
        EXPECT_NE(first[(slot + 1) % 3], first[slot]) << slot;
    }
    // A second launch assigns slots to the same threads, so the pool is kept between launches.
    EXPECT_EQ(first, second);
}

// Slots of one thread index in blocks of 2^k threads run on different host
// threads, so that a kernel that owns memory by thread index instead of by
// slot races there too; the pool of four takes a fifth thread for it.
TEST_F(EmulatedMachineTest, ConcurrentModeRunsSlotsAPowerOfTwoApartOnDifferentHostThreads) {
    // 2048 slots in 2 blocks of 1024 threads; every distance from 1 to 1024 is checked.
    configureMachine("concurrent=4");
    std::vector<std::thread::id> hostThreads(2048);
    slotHostThreads = &hostThreads;
    EmulatedCuda::launchKernel(2, 1024, recordHostThreadKernel);
    ASSERT_EQ(cudaSuccess, cudaDeviceSynchronize());
    for (unsigned int distance = 1; distance <= 1024; distance *= 2) {
        std::size_t shared = 0;
        for (std::size_t slot = 0; slot + distance < hostThreads.size(); ++slot) {
            shared += hostThreads[slot] == hostThreads[slot + distance] ? 1 : 0;
        }
        EXPECT_EQ(0u, shared) << "slots " << distance << " apart";
    }
    // If threads are taken in turn, two slots share one only when their distance is a multiple of
    // the pool size. Four divides 4 to 1024, but five divides no power of two.
    EXPECT_EQ(5u, std::set<std::thread::id>(hostThreads.begin(), hostThreads.end()).size());
}

TEST_F(EmulatedMachineTest, KernelWritesToDeviceVariablesAreKeptPerDevice) {
    configureMachine("devices=2");
    // Device 0 starts at 5 and device 1 at 9.
    const unsigned int starts[2] = {5, 9};
    for (int device = 0; device < 2; ++device) {
        cudaSetDevice(device);
        ASSERT_EQ(cudaSuccess, cudaMemcpyToSymbol(&launchCount, &starts[device], sizeof starts[device]));
    }
    cudaSetDevice(0);
    EmulatedCuda::launchKernel(2, 3, countLaunchKernel);
    EmulatedCuda::launchKernel(2, 3, countLaunchKernel);
    cudaSetDevice(1);
    EmulatedCuda::launchKernel(1, 2, countLaunchKernel);
    // Two launches on device 0 give 7, and one on device 1 gives 10. Whatever the geometry, each
    // launch adds exactly one.
    const unsigned int expected[2] = {7, 10};
    for (int device = 0; device < 2; ++device) {
        cudaSetDevice(device);
        unsigned int count = 0;
        EXPECT_EQ(cudaSuccess, cudaMemcpyFromSymbol(&count, &launchCount, sizeof count));
        EXPECT_EQ(expected[device], count) << "device " << device;
    }
}

TEST_F(EmulatedMachineTest, BlocksHaveExactlyTheSizeAskedForAtTheRuntimesAlignment) {
    configureMachine("");
    void* block = nullptr;
    ASSERT_EQ(cudaSuccess, cudaMalloc(&block, 12));
    // Blocks start on a 256-byte boundary.
    EXPECT_EQ(0u, reinterpret_cast<std::uintptr_t>(block) % 256);
    unsigned char host[16] = {};
    EXPECT_EQ(cudaSuccess, cudaMemcpy(block, host, 12, cudaMemcpyHostToDevice));
    EXPECT_EQ(cudaErrorInvalidValue, cudaMemcpy(block, host, 13, cudaMemcpyHostToDevice));
    // Two bytes starting at offset 11 end past the 12-byte block.
    EXPECT_EQ(cudaErrorInvalidValue, cudaMemcpy(host, static_cast<unsigned char*>(block) + 11, 2,
                                                cudaMemcpyDeviceToHost));
    EXPECT_EQ(cudaSuccess, cudaMemset(block, 0, 12));
    // The same 12-byte limit applies to cudaMemset.
    EXPECT_EQ(cudaErrorInvalidValue, cudaMemset(block, 0, 13));
    cudaFree(block);
}

#if defined(__SANITIZE_ADDRESS__)
void writeByteKernel(unsigned char* block, unsigned long long offset) {
    block[offset] = 1;
}

// Only the sanitizer build sees a kernel's own accesses.
TEST_F(EmulatedMachineTest, KernelPastTheEndOfABlockIsAnAddressSanitizerError) {
    configureMachine("");
    void* block = nullptr;
    ASSERT_EQ(cudaSuccess, cudaMalloc(&block, 12));
    // Offset 11 is the block's last byte.
    EmulatedCuda::launchKernel(1, 1, writeByteKernel, static_cast<unsigned char*>(block), 11ull);
    EXPECT_EQ(cudaSuccess, cudaDeviceSynchronize());
    // The death test runs in a child process, so the overflow at offset 12 cannot corrupt this
    // process.
    EXPECT_DEATH(
        {
            EmulatedCuda::launchKernel(1, 1, writeByteKernel, static_cast<unsigned char*>(block), 12ull);
            cudaDeviceSynchronize();
        },
        "heap-buffer-overflow");
    cudaFree(block);
}
#endif

TEST_F(EmulatedMachineTest, DeferredKernelsRunAtTheirDevicesNextWait) {
    // With deferred=1, a kernel waits until its device is next synchronized.
    configureMachine("devices=2,deferred=1");
    unsigned int* mapped = nullptr;
    cudaHostAlloc(reinterpret_cast<void**>(&mapped), 4 * sizeof(unsigned int), cudaHostAllocMapped);
    // Page-locked memory starts undefined, as on a real GPU.
    std::fill_n(mapped, 4, 0u);
    EmulatedCuda::launchKernel(1, 4, writeSlotKernel, mapped);
    EXPECT_EQ(1u, EmulatedCuda::pendingKernels(0));

    unsigned int copied[4] = {};
    // A host-to-host copy does not run the pending kernel.
    cudaMemcpy(copied, mapped, sizeof copied, cudaMemcpyHostToHost);
    EXPECT_EQ(0u, copied[3]);
    cudaSetDevice(1);
    // Synchronizing device 1 leaves device 0's kernel pending.
    cudaDeviceSynchronize();
    EXPECT_EQ(0u, mapped[0]);

    cudaSetDevice(0);
    // Synchronizing device 0 runs the kernel, so slot 3 has written 7.
    EXPECT_EQ(cudaSuccess, cudaDeviceSynchronize());
    EXPECT_EQ(0u, EmulatedCuda::pendingKernels(0));
    EXPECT_EQ(7u, mapped[3]);

    void* onDevice = nullptr;
    cudaMalloc(&onDevice, 4);
    mapped[0] = 0;
    // The device-to-host copy on device 0 runs this pending kernel first, so mapped[0] is 7
    // without an explicit synchronize.
    EmulatedCuda::launchKernel(1, 1, writeSlotKernel, mapped);
    cudaMemcpy(copied, onDevice, 4, cudaMemcpyDeviceToHost);
    EXPECT_EQ(7u, mapped[0]);
    cudaFree(onDevice);
    cudaFreeHost(mapped);
}

TEST_F(EmulatedMachineTest, RefusedLaunchIsReportedAfterItAndRunsNothing) {
    // The second launch is refused.
    configureMachine("failLaunch=2");
    EmulatedCuda::launchKernel(1, 1, recordSlotKernel, 0ull);
    EXPECT_EQ(cudaSuccess, cudaGetLastError());
    EmulatedCuda::launchKernel(1, 1, recordSlotKernel, 0ull);
    EXPECT_EQ(cudaErrorLaunchFailure, cudaGetLastError());
    // The refusal is reported by cudaGetLastError, not by the wait. Only the first launch
    // recorded.
    EXPECT_EQ(cudaSuccess, cudaDeviceSynchronize());
    EXPECT_EQ(1u, recorded().size());
}

TEST_F(EmulatedMachineTest, FailedKernelIsReportedByTheNextWaitUntilReset) {
    // The first kernel fails.
    configureMachine("devices=2,failKernel=1");
    EmulatedCuda::launchKernel(1, 1, recordSlotKernel, 0ull);
    // The failure stays on device 0. Device 1's allocation and copy succeed meanwhile, device 0's
    // next wait fails again, and reset clears it. The failed kernel recorded nothing.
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
    EXPECT_TRUE(recorded().empty());
}

enum class Source { ownDevice, ownMappedHost, null, otherDevice, otherMappedHost, hostArray, released, pastTheEnd };

struct ReachCase : NamedCase {
    Source source;
    // What the lines say when device 0 cannot reach the address; empty when it can.
    const char* reason;
    // What each of the kernel's two slots records when it runs.
    unsigned int read;
};

// Blocks holding 41 on devices 0 and 1 and in the host, device 0 current.
struct Blocks {
    // Device 1's blocks are made first, leaving device 0 current for the kernel. Every block holds
    // 41.
    Blocks() {
        cudaSetDevice(1);
        otherDevice = deviceBlock();
        cudaHostAlloc(reinterpret_cast<void**>(&otherMappedHost), sizeof(unsigned int), cudaHostAllocMapped);
        *otherMappedHost = 41;
        cudaSetDevice(0);
        ownDevice = deviceBlock();
        unsigned int* mapped = nullptr;
        cudaHostAlloc(reinterpret_cast<void**>(&mapped), sizeof(unsigned int), cudaHostAllocMapped);
        *mapped = 41;
        cudaHostGetDevicePointer(reinterpret_cast<void**>(&ownMappedHost), mapped, 0);
        // Freed at once, so its address points to released memory.
        released = deviceBlock();
        cudaFree(released);
    }
    static unsigned int* deviceBlock() {
        const unsigned int value = 41;
        void* block = nullptr;
        cudaMalloc(&block, sizeof value);
        cudaMemcpy(block, &value, sizeof value, cudaMemcpyHostToDevice);
        return static_cast<unsigned int*>(block);
    }
    const unsigned int* address(Source source) const {
        switch (source) {
        case Source::ownDevice:
            return ownDevice;
        case Source::ownMappedHost:
            return ownMappedHost;
        case Source::null:
            return nullptr;
        case Source::otherDevice:
            return otherDevice;
        case Source::otherMappedHost:
            return otherMappedHost;
        case Source::hostArray:
            return hostArray.data();
        case Source::released:
            return released;
        case Source::pastTheEnd:
            // The block holds exactly one unsigned int, so this is its end.
            return ownDevice + 1;
        }
        // Reached only for a value outside the enumerators.
        return nullptr;
    }
    unsigned int* otherDevice = nullptr;
    unsigned int* otherMappedHost = nullptr;
    unsigned int* ownDevice = nullptr;
    unsigned int* ownMappedHost = nullptr;
    unsigned int* released = nullptr;
    std::vector<unsigned int> hostArray = std::vector<unsigned int>(1, 41);
};

class KernelReachTest : public EmulatedMachineTest, public ::testing::WithParamInterface<ReachCase> {};

// Through a device variable (the line at its publishing and the launch's line
// name it) and through a kernel argument.
TEST_P(KernelReachTest, AKernelReachesOnlyLiveMemoryOfItsDevice) {
    const ReachCase& c = GetParam();
    // An empty reason marks an address that device 0 may reach.
    const bool reachable = std::string(c.reason).empty();
    // Each case runs twice: through the device variable and through the argument.
    for (const bool throughVariable : {true, false}) {
        SCOPED_TRACE(throughVariable ? "through the variable" : "through the argument");
        // A fresh two-device machine is configured for each pass, and the blocks are built on it.
        configureMachine("devices=2");
        records.assign(8, {});
        const Blocks blocks;
        const unsigned int* const address = blocks.address(c.source);
        // When the address goes through the argument, the variable holds null, so the kernel reads
        // only the argument.
        const unsigned int* const published = throughVariable ? address : nullptr;
        // Stderr is captured separately for publishing and for launching, so each message can be
        // checked where it belongs.
        testing::internal::CaptureStderr();
        EXPECT_EQ(cudaSuccess, cudaMemcpyToSymbol(&reachedBlock, &published, sizeof published));
        const std::string publishLines = testing::internal::GetCapturedStderr();
        testing::internal::CaptureStderr();
        EmulatedCuda::launchKernel(1, 2, readThroughKernel, throughVariable ? nullptr : address);
        EXPECT_EQ(cudaSuccess, cudaGetLastError());
        const cudaError_t waited = cudaDeviceSynchronize();
        const std::string launchLines = testing::internal::GetCapturedStderr();
        if (reachable) {
            EXPECT_EQ(cudaSuccess, waited);
            // A reachable address gives 1 + 41 = 42 in both slots; null gives 1.
            EXPECT_EQ(std::vector<unsigned int>(2, c.read), recorded());
            EXPECT_EQ("", publishLines + launchLines);
            continue;
        }
        // An unreachable address fails the wait with cudaErrorIllegalAddress, and neither slot
        // runs.
        EXPECT_EQ(cudaErrorIllegalAddress, waited);
        EXPECT_TRUE(recorded().empty());
        // The message names either the variable or the kernel's only argument as holding the
        // address.
        const std::string holder = throughVariable ? "device variable reachedBlock" : "argument 1";
        EXPECT_NE(std::string::npos, launchLines.find("emulated CUDA: kernel launched on device 0: " + holder + " holds "))
            << launchLines;
        EXPECT_NE(std::string::npos, launchLines.find(c.reason)) << launchLines;
        if (throughVariable) {
            EXPECT_NE(std::string::npos,
                      publishLines.find("emulated CUDA: cudaMemcpyToSymbol: device variable reachedBlock of device 0 "
                                        "set to "))
                << publishLines;
            EXPECT_NE(std::string::npos, publishLines.find(c.reason)) << publishLines;
        } else {
            // Publishing null produces no message.
            EXPECT_EQ("", publishLines);
        }
    }
}

// Host arrays, released blocks and ends of blocks all share this reason.
const char* const nowhere = "in no live allocation (host memory, released memory, or past the end of a block)";

// Unreachable cases give 0 as the read value, but it is never compared, because no slot records.
INSTANTIATE_TEST_SUITE_P(
    Addresses, KernelReachTest,
    ::testing::Values(ReachCase{{"OwnDeviceMemory"}, Source::ownDevice, "", 42},
                      ReachCase{{"OwnMappedHostMemory"}, Source::ownMappedHost, "", 42},
                      ReachCase{{"Null"}, Source::null, "", 1},
                      ReachCase{{"OtherDevicesMemory"}, Source::otherDevice, "memory of device 1", 0},
                      ReachCase{{"OtherDevicesMappedHostMemory"}, Source::otherMappedHost,
                                "page-locked host memory mapped into device 1", 0},
                      ReachCase{{"OrdinaryHostArray"}, Source::hostArray, nowhere, 0},
                      ReachCase{{"ReleasedBlock"}, Source::released, nowhere, 0},
                      ReachCase{{"PastTheEndOfABlock"}, Source::pastTheEnd, nowhere, 0}),
    CaseName());

} // namespace
