#include "TraitAnalysis.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <memory>

#include <boost/dynamic_bitset.hpp>
#include <boost/shared_array.hpp>
#include <boost/shared_ptr.hpp>

#include "DriverState.h"
#include "ProgramOptions.h"
#include "ResultFile.h"
#include "analysis/combinations/CombinationGeneratorExhaustive.h"
#include "analysis/combinations/CombinationGeneratorPartial.h"
#include "analysis/combinations/SnpCombination.h"
#include "analysis/core/ShuffleMap.h"
#include "analysis/cpu/RegularVorqCoreCpu.h"
#include "analysis/gpu/CudaRuntime.h"

namespace Gwas {
namespace Vorq {

namespace {

typedef boost::dynamic_bitset<unsigned int> SnpSelection;

void printNothing(unsigned int, double) {}

// The console progress of the training and testing stages of a scan.
class ComputeCoreProgress : public Progress {
public:
    explicit ComputeCoreProgress(int stage) : Progress(printNothing), stage_(stage) {}

    void report(unsigned int percent, double seconds) override {
        if (stage_ == 0) {
            std::cout << "Training ";
        } else if (stage_ == 1) {
            std::cout << "Testing ";
        }
        std::cout << "(" << traitName << " " << scanDim << "D): " << percent << "% Completed, Time Elapsed "
                  << std::fixed << seconds / 60.0 << " minute(s)" << std::endl;
    }

private:
    int stage_;
};

ComputeCoreProgress trainingProgress(0);
ComputeCoreProgress testingProgress(1);

boost::shared_ptr<RegularVorqCore> createRegularVorqCore() {
    const boost::shared_ptr<RegularVorqCore> core =
        useCpu ? boost::shared_ptr<RegularVorqCore>(new RegularVorqCoreCpu) : createRegularVorqCoreCuda(cudaDevConfs);
    core->numSelEachTrain_ = unsignedOption("num-sel-each-train");
    const double numPermutations = std::pow(10.0, static_cast<double>(unsignedOption("perm-pow")));
    core->numPermutations_ = static_cast<std::uint32_t>(numPermutations);
    core->minPValue_ = 1.0 / core->numPermutations_;
    core->isPairwise_ = optionGiven("pair");
    core->trainingProgress_ = &trainingProgress;
    core->testingProgress_ = &testingProgress;
    return core;
}

void setCommonCoreOptions(ComputeCore& core) {
    core.shortestSnpDist_ = unsignedOption("dist");
    const unsigned int numPartitions = unsignedOption("partitions");
    core.numPartitions_ = numPartitions;
    core.cvcThreshold_ = optionGiven("cvc") ? unsignedOption("cvc") : (2 * numPartitions + 2) / 3;
    core.resultStream_ = &resultFile;
    core.resultFile_ = resultFileRole;
}

boost::shared_ptr<RegularVorqCore> createComputeCore() {
    boost::shared_ptr<RegularVorqCore> core = createRegularVorqCore();
    setCommonCoreOptions(*core);
    return core;
}

// The seeds of --snpcombs, resolved against the full genotype. The file is
// read once, at the first scan that needs it, so that it may be a pipe.
const std::vector<SnpCombination>& snpCombinationSeeds() {
    static const std::vector<SnpCombination> seeds =
        readSnpCombinations(programOptions["snpcombs"].as<std::string>().c_str(), *inputData.genotype->snps());
    return seeds;
}

// The combinations of scanDim over the SNPs of genotype; with --snpcombs only
// those around a seed of the file, whose names are carried into the genotype
// being scanned (a reduced genotype lacks some of them).
std::unique_ptr<CombinationGenerator> createCombinationGenerator(const Genotype& genotype) {
    const unsigned int numSnps = genotype.numSnps();
    if (!optionGiven("snpcombs")) {
        return std::unique_ptr<CombinationGenerator>(new CombinationGeneratorExhaustive(scanDim, numSnps));
    }
    const std::vector<SnpCombination>& seeds = snpCombinationSeeds();
    if (&genotype == inputData.genotype.get()) {
        return std::unique_ptr<CombinationGenerator>(new CombinationGeneratorPartial(seeds, scanDim, numSnps));
    }
    const std::vector<SnpCombination> carried =
        carrySnpCombinations(seeds, *inputData.genotype->snps(), *genotype.snps());
    return std::unique_ptr<CombinationGenerator>(new CombinationGeneratorPartial(carried, scanDim, numSnps));
}

// What the first stage of --cut hands to the second, once a dimension has been
// scanned: the SNPs selected in any dimension so far, or, in the build that
// cuts from the last dimension, only those of the dimension just scanned.
void keepScanSelection(SnpSelection& selected, const SnpSelection& scanSelection) {
#ifdef VORQ_CUT_FROM_LAST_DIMENSION
    selected = scanSelection;
#else
    selected |= scanSelection;
#endif
}

// Scans the dimensions first to last on genotype; returns the SNPs that the
// second stage of --cut keeps (all clear when no dimension was scanned).
SnpSelection scanDimensions(ComputeCore& core, const Genotype& genotype, const Score& score,
                            const unsigned int* order, unsigned int first, unsigned int last) {
    core.data_.reset(new ComputeCoreData{&genotype, &score, order});
    SnpSelection selected(genotype.numSnps());
    const bool cutData = &genotype != inputData.genotype.get();
    for (unsigned int d = first; d <= last; ++d) {
        scanDim = d;
        writeScanDimensionHeader();
        if (genotype.numSnps() < d) {
            std::cerr << "WARNING: Scan dimension (" << d << "D) "
                      << "is larger than the number of SNP(s) (" << genotype.numSnps() << " SNP(s)) "
                      << "in the " << (cutData ? "cut " : "") << "data" << std::endl;
            writeTooFewSnps(genotype.numSnps(), cutData);
            continue;
        }
        std::unique_ptr<CombinationGenerator> generator = createCombinationGenerator(genotype);
        core.scan(*generator);
        keepScanSelection(selected, core.selectedSnps_);
    }
    return selected;
}

} // namespace

void analyzeTrait(const Score& score) {
    const boost::shared_array<unsigned int> order = createShuffleMap(score);
    const boost::shared_ptr<RegularVorqCore> core = createComputeCore();
    traitName = score.name();
    writeTraitHeader(traitName);
    const Genotype& fullGenotype = *inputData.genotype;
    const bool cut = optionGiven("cut");
    const unsigned int upper = cut ? std::min(toDim, unsignedOption("cut") - 1) : toDim;
    const SnpSelection selected = scanDimensions(*core, fullGenotype, score, order.get(), fromDim, upper);
    if (cut && upper < toDim) {
        const std::unique_ptr<Genotype> reduced(fullGenotype.subset(selected));
        scanDimensions(*core, *reduced, score, order.get(), upper + 1, toDim);
    }
    writeTraitEnd();
}

} // namespace Vorq
} // namespace Gwas
