/*
 * readInputData prints a start line and builds a Progress whose callback prints lines in the
 * chosen notation. readFiles then reads the Muldavre-like data file when one is named; its results
 * decide the others. A phenotype file is read only when that file gave no phenotypes, and a
 * genotype file only when it gave no genotype; otherwise naming one throws. Subjects are aligned
 * last, then freed heap memory is handed back and the elapsed minutes printed.
 */
#include "ReadInputData.h"

#include <ctime>
#include <iostream>
#include <string>

#include <boost/format.hpp>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "AlignSubjectsInternal.h"
#include "DataFileExceptions.h"
#include "GenotypeFactory.h"
#include "GenotypeFactoryInternal.h"
#include "InputFileOptions.h"
#include "MuldavreDataFileInternal.h"
#include "MuldavreSnpLocationsFactory.h"
#include "PhenotypeFactory.h"
#include "PhenotypeFactoryInternal.h"
#include "Progress.h"
#include "ReadInputDataInternal.h"
#include "SnpLocationsFactory.h"

namespace po = boost::program_options;
namespace InputOption = Gwas::InputOption;

namespace {

// Callback is a plain function pointer that cannot carry the notation, so each notation has its
// own function.
void printFixedReadingProgress(unsigned int percent, double seconds) {
    DataInternal::printReadingProgress(percent, seconds, Gwas::MinutesNotation::fixed);
}

void printDefaultReadingProgress(unsigned int percent, double seconds) {
    DataInternal::printReadingProgress(percent, seconds, Gwas::MinutesNotation::streamDefault);
}

} // namespace

namespace DataInternal {

void printReadingProgress(unsigned int percent, double seconds, Gwas::MinutesNotation minutesNotation) {
    std::cout << "Reading data: " << percent << "% Completed, Time Elapsed ";
    if (minutesNotation == Gwas::MinutesNotation::fixed) {
        std::cout << std::fixed;
    }
    std::cout << seconds / 60.0 << " minute(s)" << std::endl;
}

Gwas::SnpLocationsFactory* createSnpLocationsFactory(const po::variables_map& options) {
    // A native map file takes precedence over a Muldavre-like one; with neither, the default
    // locations are made.
    if (options.count(InputOption::map)) {
        return new Gwas::NativeSnpLocationsFactory(options[InputOption::map].as<std::string>().c_str());
    }
    if (options.count(InputOption::muldavreMap)) {
        return new Gwas::MuldavreSnpLocationsFactory(options[InputOption::muldavreMap].as<std::string>().c_str());
    }
    return new Gwas::DefaultSnpLocationsFactory;
}

void checkNoPhenotypeFile(const po::variables_map& options) {
    if (options.count(InputOption::pheno)) {
        Gwas::PhenotypeFileConflictException e;
        e << Gwas::TagPhenotypeFileName(options[InputOption::pheno].as<std::string>())
          << Gwas::TagMuldavreDataFileName(options[InputOption::muldavreData].as<std::string>());
        BOOST_THROW_EXCEPTION(e);
    }
}

void checkNoGenotypeFile(const po::variables_map& options) {
    if (options.count(InputOption::geno)) {
        Gwas::GenotypeFileConflictException e;
        e << Gwas::TagGenotypeFileName(options[InputOption::geno].as<std::string>())
          << Gwas::TagMuldavreDataFileName(options[InputOption::muldavreData].as<std::string>());
        BOOST_THROW_EXCEPTION(e);
    }
}

} // namespace DataInternal

namespace Gwas {

namespace {

Data readFiles(const po::variables_map& options, Progress& progress) {
    // The shared pointer takes ownership of the raw factory.
    const boost::shared_ptr<SnpLocationsFactory> locationsFactory(DataInternal::createSnpLocationsFactory(options));
    Data data;
    if (options.count(InputOption::muldavreData)) {
        data = MuldavreInternal::readDataFile(options[InputOption::muldavreData].as<std::string>().c_str(),
                                              locationsFactory, progress);
    }
    // A data file that gave phenotypes makes a phenotype file an error; one that gave none leaves
    // room for it.
    if (data.phenotypes.empty()) {
        DataInternal::readPhenotypeFile(data, options);
    } else {
        DataInternal::checkNoPhenotypeFile(options);
    }
    if (data.genotype) {
        DataInternal::checkNoGenotypeFile(options);
    } else {
        DataInternal::readGenotypeFile(data, locationsFactory, options, progress);
    }
    // Alignment needs both phenotypes and genotype in place.
    DataInternal::alignSubjects(data);
    return data;
}

// The readers' temporaries (the map file's names, the sets that check the
// names against each other) lie between the names that are kept, where the
// C library would leave them resident for the whole run; with many SNPs
// they take as much memory as the names kept.
void returnFreedMemory() {
#ifdef __GLIBC__
    // malloc_trim(0) returns free heap pages to the system, keeping no extra pad at the top.
    malloc_trim(0);
#endif
}

} // namespace

Data readInputData(const po::variables_map& options, MinutesNotation minutesNotation) {
    std::cout << "Reading data..." << std::endl;
    const std::time_t startTime = std::time(nullptr);
    Progress progress(minutesNotation == MinutesNotation::fixed ? printFixedReadingProgress
                                                                : printDefaultReadingProgress);
    Data data = readFiles(options, progress);
    // After readFiles has returned, so its temporaries are already freed.
    returnFreedMemory();
    const double minutes = std::difftime(std::time(nullptr), startTime) / 60.0;
    std::cout << boost::format("Complete reading data, %1% minute(s) elapsed") % minutes << std::endl;
    return data;
}

} // namespace Gwas
