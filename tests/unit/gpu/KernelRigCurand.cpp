// The rig's generators in the standard build: the device random library's
// states, set up by their kernel.
#include <curand_kernel.h>

#include "KernelRig.h"

using Gwas::Vorq::CudaDeviceCore::Variable;

// Allocates one XORWOW state per thread slot and publishes the pointer as randStates; the rig
// keeps no copy of it, so the init and permutation kernels reach the states only through that
// published variable.
void KernelRig::allocateGenerators() {
    deviceArray<curandStateXORWOW>(Variable::randStates, numThreadsTotal_);
}

void KernelRig::initRandStates(const std::vector<unsigned long long>& seeds) {
    selectDevice();
    const unsigned long long nt = numThreadsTotal_;
    unsigned long long* arrays = nullptr;
    // One device block holds three arrays of numThreadsTotal values each: the seeds, the slot
    // indices and a third array left at zero. They are passed to the init kernel at offsets 0, nt
    // and 2 nt.
    check(cudaMalloc(reinterpret_cast<void**>(&arrays), 3 * nt * sizeof(unsigned long long)), "seeds");
    std::vector<unsigned long long> values(3 * nt, 0);
    // At most numThreadsTotal seeds fit in the first third, and slots without a given seed start
    // from seed 0.
    std::copy(seeds.begin(), seeds.end(), values.begin());
    for (unsigned long long slot = 0; slot < nt; ++slot) {
        values[nt + slot] = slot;
    }
    check(cudaMemcpy(arrays, values.data(), values.size() * sizeof(unsigned long long), cudaMemcpyHostToDevice),
          "seeds");
    Gwas::Vorq::launchInitRandStatesKernel(setup_.numBlocks, setup_.numThreads, arrays, arrays + nt,
                                           arrays + 2 * nt);
    check(cudaGetLastError(), "launch");
    // The kernel reads the seed block, so the rig waits for it to finish before freeing that
    // block.
    check(cudaDeviceSynchronize(), "wait");
    check(cudaFree(arrays), "free");
}

void KernelRig::launchPermutation(unsigned long long n) {
    Gwas::Vorq::launchPermutationTestKernel(setup_.numBlocks, setup_.numThreads, n);
}
