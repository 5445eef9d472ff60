// The device unit of the GPU back end: the device variables, their
// publishing, the kernels and their launch functions. nvcc compiles it for
// the GPUs; g++ compiles it as C++ for the emulated machine.
//
// With VORQ_HOST_SEEDED_PERMUTATION defined, the permutation test runs on a
// generator per thread slot seeded by the host (nextRandNums) instead of the
// device random library (randStates and its set-up kernel).
#include "analysis/gpu/CudaDeviceCore.h"

#include <cuda_runtime.h>
#include <type_traits>
#ifndef VORQ_HOST_SEEDED_PERMUTATION
#include <curand_kernel.h>
#endif

#include "analysis/gpu/KernelLaunch.h"
#include "analysis/gpu/SelListMerge.h"

namespace Gwas {
namespace Vorq {
namespace CudaDeviceCore {

__constant__ unsigned char* genotypes;
__constant__ unsigned long long genotypesPitch;
__constant__ float* scores;
__constant__ float scoreRatio;
__constant__ unsigned int numSubjects;
__constant__ unsigned int numSnps;
__constant__ unsigned int scanDim;
__constant__ unsigned int numGenotypes;
__constant__ unsigned int numPartitions;
__constant__ float* sumAbsScoresEachTest;
__constant__ unsigned int* snpCombinationsDev;
__constant__ unsigned int* snpCombinationsHost;
__constant__ unsigned int* snpCombinationsDiv4;
__constant__ unsigned char* snpCombinationsMod4Mul2;
__constant__ float* sumCaseScoresEachGenotypeTotal;
__constant__ float* sumCaseScoresEachGenotypeTest;
__constant__ unsigned long long sumCaseScoresEachGenotypeTestSliceLen;
__constant__ float* sumCtrlScoresEachGenotypeTotal;
__constant__ float* sumCtrlScoresEachGenotypeTest;
__constant__ unsigned long long sumCtrlScoresEachGenotypeTestSliceLen;
__constant__ unsigned long long numThreadsTotal;
__device__ unsigned char* chrs;
__device__ unsigned int* bps;
__constant__ unsigned int shortestSnpDist;
__constant__ unsigned int numCases;
__constant__ unsigned int numCtrls;
__constant__ unsigned int* selEachTrainSnpCombinations;
__constant__ unsigned long long selEachTrainSnpCombinationsSliceLen;
__constant__ unsigned long long selEachTrainSnpCombinationsBoxLen;
__constant__ float* selEachTrainSumAbsTrueScores;
__constant__ unsigned long long selEachTrainSumAbsTrueScoresSliceLen;
__constant__ unsigned int* selEachTrainNumSelected;
__constant__ unsigned int numSelEachTrainSetByUser;
__constant__ bool isPairwise;
__constant__ unsigned int* shuffleMap;
#ifdef VORQ_HOST_SEEDED_PERMUTATION
__device__ unsigned int* nextRandNums;
#else
__device__ curandStateXORWOW* randStates;
#endif
__device__ float* shuffledScores;
__constant__ unsigned long long shuffledScoresPitch;
__device__ float* obsTestAccuracySums;
__device__ unsigned char* isExtremes;

namespace {

struct VariableSymbol {
    const void* symbol;
    std::size_t bytes;
    const char* name;
    bool holdsAddress;
};

#define VORQ_SYMBOL(name) VariableSymbol{&name, sizeof name, #name, std::is_pointer<decltype(name)>::value}

// In the order of the Variable enumeration.
const VariableSymbol variableSymbols[] = {
    VORQ_SYMBOL(genotypes), VORQ_SYMBOL(genotypesPitch), VORQ_SYMBOL(scores), VORQ_SYMBOL(scoreRatio),
    VORQ_SYMBOL(numSubjects), VORQ_SYMBOL(numSnps), VORQ_SYMBOL(scanDim), VORQ_SYMBOL(numGenotypes),
    VORQ_SYMBOL(numPartitions), VORQ_SYMBOL(sumAbsScoresEachTest), VORQ_SYMBOL(snpCombinationsDev),
    VORQ_SYMBOL(snpCombinationsHost), VORQ_SYMBOL(snpCombinationsDiv4), VORQ_SYMBOL(snpCombinationsMod4Mul2),
    VORQ_SYMBOL(sumCaseScoresEachGenotypeTotal), VORQ_SYMBOL(sumCaseScoresEachGenotypeTest),
    VORQ_SYMBOL(sumCaseScoresEachGenotypeTestSliceLen), VORQ_SYMBOL(sumCtrlScoresEachGenotypeTotal),
    VORQ_SYMBOL(sumCtrlScoresEachGenotypeTest), VORQ_SYMBOL(sumCtrlScoresEachGenotypeTestSliceLen),
    VORQ_SYMBOL(numThreadsTotal), VORQ_SYMBOL(chrs), VORQ_SYMBOL(bps), VORQ_SYMBOL(shortestSnpDist),
    VORQ_SYMBOL(numCases), VORQ_SYMBOL(numCtrls), VORQ_SYMBOL(selEachTrainSnpCombinations),
    VORQ_SYMBOL(selEachTrainSnpCombinationsSliceLen), VORQ_SYMBOL(selEachTrainSnpCombinationsBoxLen),
    VORQ_SYMBOL(selEachTrainSumAbsTrueScores), VORQ_SYMBOL(selEachTrainSumAbsTrueScoresSliceLen),
    VORQ_SYMBOL(selEachTrainNumSelected), VORQ_SYMBOL(numSelEachTrainSetByUser), VORQ_SYMBOL(isPairwise),
    VORQ_SYMBOL(shuffleMap),
#ifdef VORQ_HOST_SEEDED_PERMUTATION
    VORQ_SYMBOL(nextRandNums),
#else
    VORQ_SYMBOL(randStates),
#endif
    VORQ_SYMBOL(shuffledScores),
    VORQ_SYMBOL(shuffledScoresPitch), VORQ_SYMBOL(obsTestAccuracySums), VORQ_SYMBOL(isExtremes)};

#undef VORQ_SYMBOL

constexpr std::size_t numVariables = sizeof variableSymbols / sizeof variableSymbols[0];
static_assert(numVariables == static_cast<std::size_t>(Variable::isExtremes) + 1,
              "one symbol per device variable");

bool registerDeviceVariables() {
    for (const VariableSymbol& variable : variableSymbols) {
        registerDeviceVariable(variable.symbol, variable.bytes, variable.name, variable.holdsAddress);
    }
    return true;
}

const bool deviceVariablesRegistered = registerDeviceVariables();

} // namespace

cudaError_t publish(Variable variable, const void* value, std::size_t bytes) {
    const VariableSymbol& target = variableSymbols[static_cast<std::size_t>(variable)];
    if (bytes != target.bytes) {
        return cudaErrorInvalidValue;
    }
    return cudaMemcpyToSymbol(target.symbol, value, bytes, 0, cudaMemcpyHostToDevice);
}

} // namespace CudaDeviceCore
} // namespace Vorq
} // namespace Gwas

// The kernels and their device functions read the variables above.
#include "analysis/gpu/kernels/SelListMerge.cuh"
#include "analysis/gpu/kernels/CombinationStaging.cuh"
#include "analysis/gpu/kernels/CellSums.cuh"
#include "analysis/gpu/kernels/TrainKernel.cuh"
#include "analysis/gpu/kernels/TestAccuracyKernel.cuh"
#include "analysis/gpu/kernels/Shuffles.cuh"
#ifdef VORQ_HOST_SEEDED_PERMUTATION
#include "analysis/gpu/kernels/HostSeededPermutationKernel.cuh"
#else
#include "analysis/gpu/kernels/PermutationKernel.cuh"
#endif

namespace Gwas {
namespace Vorq {

void launchRegularVorqTrainKernel(unsigned int numBlocks, unsigned int numThreads, unsigned long long n) {
    launchKernel(numBlocks, numThreads, CudaDeviceCore::regularVorqTrainKernel, n);
}

void launchCalcObsTestAccuracySumsKernel(unsigned int numBlocks, unsigned int numThreads, unsigned long long n) {
    launchKernel(numBlocks, numThreads, CudaDeviceCore::calcObsTestAccuracySumsKernel, n);
}

#ifdef VORQ_HOST_SEEDED_PERMUTATION

void launchShuffleAndTestIsExtremesKernel(unsigned int numBlocks, unsigned int numThreads, unsigned long long n) {
    launchKernel(numBlocks, numThreads, CudaDeviceCore::shuffleAndTestIsExtremesKernel, n);
}

#else

void launchPermutationTestKernel(unsigned int numBlocks, unsigned int numThreads, unsigned long long n) {
    launchKernel(numBlocks, numThreads, CudaDeviceCore::permutationTestKernel, n);
}

void launchInitRandStatesKernel(unsigned int numBlocks, unsigned int numThreads, const unsigned long long* seeds,
                                const unsigned long long* subsequences, const unsigned long long* offsets) {
    launchKernel(numBlocks, numThreads, CudaDeviceCore::initRandStatesKernel, seeds, subsequences, offsets);
}

#endif

} // namespace Vorq
} // namespace Gwas
