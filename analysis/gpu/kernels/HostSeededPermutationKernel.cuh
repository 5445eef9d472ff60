// Part of the device unit (CudaDeviceCore.cu), in the host-seeded build: the
// permutation test on a small generator per thread slot, seeded from the
// host's rand(), in place of the device random library. The generator is weak
// by design (an odd value stays odd, 0 stays 0): this build reproduces the
// older behaviour.
namespace Gwas {
namespace Vorq {
namespace CudaDeviceCore {

// Advances slot tid's generator and returns a number from 0 to n - 1.
__device__ unsigned long long getNextRandDev(unsigned long long tid, unsigned int n) {
    const unsigned int x = (nextRandNums[tid] * 16807u) & 32767u;
    nextRandNums[tid] = x;
    return static_cast<unsigned int>(static_cast<double>(n) * (static_cast<double>(x) / 32768.0));
}

// Draws from slot tid's generator, which stays in device memory.
struct HostSeededDraws {
    unsigned long long tid;

    __device__ bool exchange() { return getNextRandDev(tid, 2) == 1; }
    __device__ unsigned int pick(unsigned int i) {
        return i + static_cast<unsigned int>(getNextRandDev(tid, numSubjects - i));
    }
};

__device__ float* getShuffledScores(unsigned long long tid) {
    HostSeededDraws draws{tid};
    return shuffleIntoRow(tid, draws);
}

__global__ void __launch_bounds__(kernelMaxThreadsPerBlock, 1) shuffleAndTestIsExtremesKernel(unsigned long long n) {
    runPermutationTasks(n);
}

} // namespace CudaDeviceCore
} // namespace Vorq
} // namespace Gwas
