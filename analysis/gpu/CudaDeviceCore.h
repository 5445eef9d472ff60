#pragma once

#include <cstddef>
#include <cuda_runtime_api.h> // cudaError_t

// The host-callable face of the device unit (CudaDeviceCore.cu): plain C++,
// so that g++ compiles every caller whether the unit comes from nvcc or runs
// on the emulated machine. VORQ_HOST_SEEDED_PERMUTATION selects the build
// whose permutation test runs on host-seeded generators: nextRandNums in the
// place of randStates (one unsigned int per thread slot, which the testing
// device fills with rand() & 32767, slot 0 first), its own permutation kernel
// and no generator set-up kernel.
namespace Gwas {
namespace Vorq {
namespace CudaDeviceCore {

// The device variables, in registration order.
enum class Variable {
    genotypes, genotypesPitch, scores, scoreRatio, numSubjects, numSnps, scanDim,
    numGenotypes, numPartitions, sumAbsScoresEachTest, snpCombinationsDev, snpCombinationsHost,
    snpCombinationsDiv4, snpCombinationsMod4Mul2, sumCaseScoresEachGenotypeTotal,
    sumCaseScoresEachGenotypeTest, sumCaseScoresEachGenotypeTestSliceLen, sumCtrlScoresEachGenotypeTotal,
    sumCtrlScoresEachGenotypeTest, sumCtrlScoresEachGenotypeTestSliceLen, numThreadsTotal, chrs, bps,
    shortestSnpDist, numCases, numCtrls, selEachTrainSnpCombinations, selEachTrainSnpCombinationsSliceLen,
    selEachTrainSnpCombinationsBoxLen, selEachTrainSumAbsTrueScores, selEachTrainSumAbsTrueScoresSliceLen,
    selEachTrainNumSelected, numSelEachTrainSetByUser, isPairwise, shuffleMap,
#ifdef VORQ_HOST_SEEDED_PERMUTATION
    nextRandNums,
#else
    randStates,
#endif
    shuffledScores, shuffledScoresPitch, obsTestAccuracySums, isExtremes };

// Copies `bytes` from host memory at `value` into `variable` on the current
// GPU (host to device). A size other than the variable's is
// cudaErrorInvalidValue. Device pointers are published as their value.
cudaError_t publish(Variable variable, const void* value, std::size_t bytes);

// The largest block any kernel is launched with. Every kernel is compiled for
// it (launch bounds, with one such block per multiprocessor, which keeps nvcc
// from trading registers for spills to fit more), so that a full block never
// lacks registers on a GPU; the device set-up refuses more threads per block.
constexpr unsigned int kernelMaxThreadsPerBlock = 1024;

} // namespace CudaDeviceCore

// Launches on the current GPU; they return nothing. The caller checks
// cudaGetLastError() after each.
void launchRegularVorqTrainKernel(unsigned int numBlocks, unsigned int numThreads, unsigned long long n);
void launchCalcObsTestAccuracySumsKernel(unsigned int numBlocks, unsigned int numThreads, unsigned long long n);
#ifdef VORQ_HOST_SEEDED_PERMUTATION
void launchShuffleAndTestIsExtremesKernel(unsigned int numBlocks, unsigned int numThreads, unsigned long long n);
#else
void launchPermutationTestKernel(unsigned int numBlocks, unsigned int numThreads, unsigned long long n);
void launchInitRandStatesKernel(unsigned int numBlocks, unsigned int numThreads, const unsigned long long* seeds,
                                const unsigned long long* subsequences, const unsigned long long* offsets);
#endif

} // namespace Vorq
} // namespace Gwas
