// Part of the device unit (CudaDeviceCore.cu): the training kernel. Each
// thread rates one combination of the batch in every training set and merges
// it into its own best list of that set.
namespace Gwas {
namespace Vorq {
namespace CudaDeviceCore {

// Rows and scores are in the subject order, cases first. Position s lies in
// partition s mod numPartitions, the assignment that testing uses too.
__device__ void sumUpCaseCtrlScoresEachGenotypeTest4Training(const unsigned int* div4,
                                                             const unsigned char* mod4Mul2,
                                                             const float* subjectScores, float* caseTest,
                                                             float* ctrlTest) {
    const unsigned char* row = genotypes;
    unsigned int partition = 0;
    for (unsigned int s = 0; s < numSubjects; ++s, row += genotypesPitch) {
        unsigned int index;
        if (getGenotypeIndex(row, div4, mod4Mul2, numThreadsTotal, index)) {
            if (s < numCases) {
                caseTest[partition * sumCaseScoresEachGenotypeTestSliceLen + index] += subjectScores[s];
            } else {
                ctrlTest[partition * sumCtrlScoresEachGenotypeTestSliceLen + index] += subjectScores[s];
            }
        }
        partition = partition + 1 == numPartitions ? 0 : partition + 1;
    }
}

// The score mass that the cell labels learned on training set p classify
// correctly: p's Test cells are subtracted from the Totals.
__device__ float sumAbsTrueScores(const ThreadCells& cells, unsigned int p) {
    const float* caseTestOfP = caseTestOf(cells, p);
    const float* ctrlTestOfP = ctrlTestOf(cells, p);
    float value = 0.0f;
    for (unsigned int g = 0; g < numGenotypes; ++g) {
        const float trainCase = cells.caseTotal[g * numThreadsTotal] - caseTestOfP[g];
        const float trainCtrl = cells.ctrlTotal[g * numThreadsTotal] - ctrlTestOfP[g];
        const bool highRisk = hasNoControlMass(trainCtrl) || isHighRiskByRatio(trainCase, trainCtrl);
        value += highRisk ? trainCase : -trainCtrl;
    }
    return value;
}

__device__ void regularVorqTrainSnpComb(const unsigned int* snpCombination, const unsigned int* div4,
                                        const unsigned char* mod4Mul2, unsigned long long tid) {
    const ThreadCells cells = resetThreadCells(tid);
    sumUpCaseCtrlScoresEachGenotypeTest4Training(div4, mod4Mul2, scores, cells.caseTest, cells.ctrlTest);
    sumUpTotals(cells);
    for (unsigned int p = 0; p < numPartitions; ++p) {
        mergeSnpCombinationIntoSelList(
            snpCombination, numThreadsTotal, scanDim, sumAbsTrueScores(cells, p),
            selEachTrainSnpCombinations + p * selEachTrainSnpCombinationsBoxLen + tid, numThreadsTotal,
            selEachTrainSnpCombinationsSliceLen,
            selEachTrainSumAbsTrueScores + p * selEachTrainSumAbsTrueScoresSliceLen + tid, numThreadsTotal,
            selEachTrainNumSelected + p * numThreadsTotal + tid, numSelEachTrainSetByUser);
    }
}

__global__ void __launch_bounds__(kernelMaxThreadsPerBlock, 1) regularVorqTrainKernel(unsigned long long n) {
    const unsigned long long tid = threadSlot();
    if (tid >= n) {
        return;
    }
    const unsigned int* snpCombination = prepareSnpCombination(tid);
    if (snpsTooClose(snpCombination)) {
        return;
    }
    const unsigned int* div4 = prepareSnpCombinationDiv4(tid, snpCombination);
    const unsigned char* mod4Mul2 = prepareSnpCombinationMod4Mul2(tid, snpCombination);
    regularVorqTrainSnpComb(snpCombination, div4, mod4Mul2, tid);
}

} // namespace CudaDeviceCore
} // namespace Vorq
} // namespace Gwas
