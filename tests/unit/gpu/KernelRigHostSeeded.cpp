// The rig's generators in the host-seeded build: one value per slot.
#include "KernelRig.h"

using Gwas::Vorq::CudaDeviceCore::Variable;

void KernelRig::allocateGenerators() {
    // The pointer is kept because initRandStates and generatorValues copy straight to and from
    // this array rather than going through a kernel.
    nextRandNums_ = deviceArray<unsigned int>(Variable::nextRandNums, numThreadsTotal_);
}

void KernelRig::initRandStates(const std::vector<unsigned long long>& seeds) {
    selectDevice();
    // Each seed is narrowed to unsigned int, and slots past the end of seeds start at 0.
    std::vector<unsigned int> values(numThreadsTotal_, 0);
    std::copy(seeds.begin(), seeds.end(), values.begin());
    check(cudaMemcpy(nextRandNums_, values.data(), values.size() * sizeof(unsigned int), cudaMemcpyHostToDevice),
          "seeds");
}

void KernelRig::launchPermutation(unsigned long long n) {
    // This build runs the shuffle-and-flag kernel in place of the permutation-test kernel of the
    // standard build.
    Gwas::Vorq::launchShuffleAndTestIsExtremesKernel(setup_.numBlocks, setup_.numThreads, n);
}

// Shows how far each slot's generator has moved, for example after a permute call.
std::vector<unsigned int> KernelRig::generatorValues() {
    selectDevice();
    return copyBack(nextRandNums_, numThreadsTotal_);
}
