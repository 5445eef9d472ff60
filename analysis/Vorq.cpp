/*
 * Runs one vorq analysis from command line to result file inside runGuarded. main fixes the order
 * of steps. Options are parsed and checked, the random generator is seeded, and the devices and
 * scan dimensions are chosen. The data is then read and scored, and the data checks and the GPU
 * memory check run before the result file is created. Each trait is then analysed in score order,
 * with each step filling DriverState globals that later steps read.
 */
#include <cstdint>
#include <ctime>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include <boost/format.hpp>
#include <boost/shared_ptr.hpp>

#include "DriverState.h"
#include "GpuMemoryCheck.h"
#include "ProgramOptions.h"
#include "ResultFile.h"
#include "TraitAnalysis.h"
#include "analysis/core/HostRandom.h"
#include "analysis/scores/ScoreFactory.h"
#include "data/DiagnosticFile.h"
#include "data/GeneralExceptions.h"
#include "data/GuardedMain.h"
#include "data/ReadInputData.h"
#include "analysis/gpu/CudaRuntime.h"

using namespace Gwas::Vorq;

namespace {

// Installed as the new handler, so a failed allocation surfaces as the program's own exception
// instead of std::bad_alloc.
void throwNoHostMemoryException() {
    Gwas::NoHostMemoryException e;
    BOOST_THROW_EXCEPTION(e);
}

void seedRandomNumberGenerator() {
    if (optionGiven("seed")) {
        hostRandom.reseed(programOptions["seed"].as<unsigned int>());
    } else {
        // Without --seed, the launch time cut to 32 bits gives a different sequence on each run.
        // --seed repeats one sequence.
        hostRandom.reseed(static_cast<std::uint32_t>(std::time(nullptr)));
    }
}

void detectCudaDevices() {
    const CudaDeviceCount detected = countCudaDevices();
    switch (detected.detection) {
    case CudaDetection::devices:
        // selectComputeDevices set useCpu to true. It becomes false only when at least one device
        // is found, and every other case leaves the CPU in use.
        if (detected.count == 0) {
            // A runtime that reports no error and no device: use the CPU.
            std::cerr << "No available CUDA GPU is detected, use CPU for computation" << std::endl;
            return;
        }
        useCpu = false;
        if (detected.count == 1) {
            std::cout << "1 CUDA GPU is detected." << std::endl;
        } else {
            std::cout << boost::format("%1% CUDA GPUs are detected.") % detected.count << std::endl;
        }
        // Every detected device is used, with indexes 0 to count-1 and the CudaDevConf defaults
        // for blocks and threads.
        for (int i = 0; i < detected.count; ++i) {
            CudaDevConf conf;
            conf.devIdx = i;
            cudaDevConfs.push_back(conf);
        }
        break;
    case CudaDetection::noDriver:
        std::cerr << "No CUDA driver can be loaded to detect if there's any CUDA GPU, "
                  << "use CPU for computation" << std::endl;
        break;
    case CudaDetection::noDevice:
        std::cerr << "No available CUDA GPU is detected, use CPU for computation" << std::endl;
        break;
    case CudaDetection::otherError:
        break;
    }
}

void selectComputeDevices() {
    useCpu = true;
    if (optionGiven("cpu")) {
        std::cout << "Use CPU for computation" << std::endl;
        return;
    }
    if (!optionGiven("dev")) {
        detectCudaDevices();
        return;
    }
    useCpu = false;
    const std::vector<int>& devices = programOptions["dev"].as<std::vector<int>>();
    for (std::size_t k = 0; k < devices.size(); ++k) {
        CudaDevConf conf;
        conf.devIdx = devices[k];
        if (optionGiven("blocks")) {
            // A block count of 0 is stored as given, while a thread count of 0 keeps the
            // CudaDevConf default. Index k is valid because the options step matched the list
            // lengths to --dev.
            conf.numBlocks = programOptions["blocks"].as<std::vector<unsigned int>>()[k];
        }
        if (optionGiven("threads")) {
            const unsigned int threads = programOptions["threads"].as<std::vector<unsigned int>>()[k];
            if (threads != 0) {
                conf.numThreads = threads;
            }
        }
        cudaDevConfs.push_back(conf);
    }
}

void setScanDimensions() {
    if (optionGiven("dim")) {
        // --dim d is a range of one dimension: fromDim = toDim = d.
        fromDim = toDim = programOptions["dim"].as<unsigned int>();
    } else {
        fromDim = programOptions["from-dim"].as<unsigned int>();
        toDim = programOptions["to-dim"].as<unsigned int>();
    }
}

void readData() {
    inputData = Gwas::readInputData(programOptions, Gwas::MinutesNotation::fixed);
    if (inputData.phenotypes.empty()) {
        Gwas::NoItemException e;
        e << Gwas::TagItemType("phenotype");
        BOOST_THROW_EXCEPTION(e);
    }
    std::vector<boost::shared_ptr<Gwas::Phenotype>>& phenotypes = inputData.phenotypes;
    // The first numCovariates phenotypes are covariates. For example, 2 covariates among 5
    // phenotypes leave 3 traits, each of which later gets a score.
    if (inputData.numCovariates != 0) {
        const auto traitsBegin = phenotypes.begin() + static_cast<std::ptrdiff_t>(inputData.numCovariates);
        covariate.reset(new Covariate);
        covariate->covariates.assign(phenotypes.begin(), traitsBegin);
        phenotypes.erase(phenotypes.begin(), traitsBegin);
    }
    // With --score, each remaining trait's values become its score directly, and main skips
    // calcScores whenever this filled scores.
    if (optionGiven("score")) {
        for (const boost::shared_ptr<Gwas::Phenotype>& trait : phenotypes) {
            scores.emplace_back(ScoreFactory::createFromValues(*trait));
        }
    }
}

void calcScores() {
    std::cout << "Calculating scores..." << std::endl;
    for (const boost::shared_ptr<Gwas::Phenotype>& trait : inputData.phenotypes) {
        scores.emplace_back(covariate ? ScoreFactory::create(*covariate, *trait) : ScoreFactory::create(*trait));
    }
    std::cout << "Complete calculating scores" << std::endl;
}

// Scores without negative or without positive mass give no association to
// find, yet a scan consults their ratio only where some cell holds negative
// mass: refuse them before any scan, wherever it would run.
void checkScoresPolymorphic() {
    for (const boost::shared_ptr<Score>& score : scores) {
        try {
            // ratio() is called only for its check. The phenotype's name is attached to the
            // exception before it is rethrown.
            score->ratio();
        } catch (Gwas::Exception& e) {
            e << Gwas::TagPhenoName(score->name());
            throw;
        }
    }
}

void checkProgramOptionsByData() {
    const unsigned int numSubjects = inputData.genotype->numSubjects();
    // These checks need the subject count, so they run after readData. For example, 10 partitions
    // with 8 subjects is refused.
    if (optionGiven("pair") && numSubjects % 2 != 0) {
        OddNumSubjectsException e;
        BOOST_THROW_EXCEPTION(e);
    }
    if (programOptions["partitions"].as<unsigned int>() > numSubjects) {
        NumPartitionsTooBigException e;
        BOOST_THROW_EXCEPTION(e);
    }
}

} // namespace

int main(int argc, char** argv) {
    return Gwas::runGuarded([&]() {
        std::set_new_handler(throwNoHostMemoryException);
        // The diagnostic file is kept off the command line before parsing, and off the input files
        // once their names are known.
        Gwas::keepDiagnosticFileOffCommandLine(argc, argv);
        initProgramOptions(argc, argv);
        Gwas::keepDiagnosticFileOffInputs(givenInputFiles());
        seedRandomNumberGenerator();
        selectComputeDevices();
        setScanDimensions();
        // Console numbers show two digits, while the result file sets its own precision of 4.
        std::cout.precision(2);
        readData();
        if (scores.empty()) {
            calcScores();
        }
        // Every refusal comes before createResultFile, so a refused run leaves an existing result
        // file as it was.
        checkProgramOptionsByData();
        checkScoresPolymorphic();
        checkGpuMemoryForRun();
        createResultFile();
        for (const boost::shared_ptr<Score>& score : scores) {
            analyzeTrait(*score);
        }
        closeResultFile();
        std::cout << std::endl;
        std::cout << boost::format("The result has been written in '%s'.") % programOptions["out"].as<std::string>()
                  << std::endl;
        std::cout << "All Completed." << std::endl;
        return 0;
    });
}
