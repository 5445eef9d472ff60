#include <algorithm>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include <boost/program_options/variables_map.hpp>

#include "FilterOptions.h"
#include "MuldavreWriters.h"
#include "NativeWriters.h"
#include "QualityControl.h"
#include "SnpMask.h"
#include "data/DiagnosticFile.h"
#include "data/GuardedMain.h"
#include "data/InputFileOptions.h"
#include "data/OutputFiles.h"
#include "data/ReadInputData.h"

namespace po = boost::program_options;
using Gwas::FileRole;
using Gwas::Filter::QualityControl;

namespace {

using Gwas::FileOption;

// The SNP lists, read after the input data files.
const std::vector<FileOption> snpListOptions = {
    {"keep-snps", "SNP"},
    {"kick-snps", "SNP"},
};

const std::vector<FileOption> outputFileOptions = {
    {"out-map", "map"},
    {"out-muldavre-map", "map"},
    {"out-geno", "genotype"},
    {"out-muldavre-data", "Muldavre-like format data"},
    {"out-muldavre-trait", "Muldavre-like format trait"},
};

// A quality-control test, run when its option gives the bound.
struct QcTest {
    const char* option;
    const char* resultSuffix;
    Gwas::Filter::FailedSnps (QualityControl::*kick)(double bound);
};

// In the order in which they run.
const QcTest qcTests[] = {
    {"missing", Gwas::Filter::missingResultSuffix, &QualityControl::kickByMissing},
    {"maf", Gwas::Filter::mafResultSuffix, &QualityControl::kickByMaf},
    {"hwe", Gwas::Filter::hweResultSuffix, &QualityControl::kickByHwe},
};

std::string stringOption(const po::variables_map& options, const char* name) {
    return options[name].as<std::string>();
}

std::string resultFileName(const po::variables_map& options, const QcTest& test) {
    return stringOption(options, "out-qc") + test.resultSuffix;
}

// The input data files and SNP lists that the command line names.
std::vector<FileRole> givenInputFiles(const po::variables_map& options) {
    std::vector<FileOption> inputs = Gwas::inputFiles(Gwas::FileTypeWords::kindWithFormat);
    inputs.insert(inputs.end(), snpListOptions.begin(), snpListOptions.end());
    return Gwas::givenFiles(options, inputs);
}

// Refuses, before anything is read or written, an output file that would
// overwrite an input file or another output file of the run.
void refuseOverwritingOutputs(const po::variables_map& options) {
    std::vector<FileRole> outputs;
    for (const QcTest& test : qcTests) {
        if (options.count(test.option)) {
            outputs.push_back(FileRole{resultFileName(options, test), "quality control result"});
        }
    }
    const std::vector<FileRole> named = Gwas::givenFiles(options, outputFileOptions);
    outputs.insert(outputs.end(), named.begin(), named.end());
    Gwas::refuseOverwrites(givenInputFiles(options), outputs);
}

void applySnpLists(const Gwas::Genotype& genotype, const po::variables_map& options) {
    Gwas::Filter::snpMask.resize(genotype.numSnps());
    if (options.count("keep-snps")) {
        Gwas::Filter::applySnpList(*genotype.snps(), stringOption(options, "keep-snps").c_str(), true);
    } else {
        Gwas::Filter::snpMask.set();
    }
    if (options.count("kick-snps")) {
        Gwas::Filter::applySnpList(*genotype.snps(), stringOption(options, "kick-snps").c_str(), false);
    }
}

// A test's result file and the SNPs it lists.
struct QcResult {
    std::string fileName;
    Gwas::Filter::FailedSnps failed;
};

// Runs the tests that the options ask for; their result files are written
// later, once nothing can refuse the run.
std::vector<QcResult> runQcTests(const Gwas::Genotype& genotype, const po::variables_map& options) {
    std::vector<QcResult> results;
    const bool anyTest = std::any_of(std::begin(qcTests), std::end(qcTests),
                                     [&options](const QcTest& test) { return options.count(test.option) > 0; });
    if (!anyTest) {
        return results;
    }
    QualityControl qualityControl(genotype);
    for (const QcTest& test : qcTests) {
        if (options.count(test.option)) {
            const double bound = options[test.option].as<double>();
            results.push_back(QcResult{resultFileName(options, test), (qualityControl.*test.kick)(bound)});
        }
    }
    return results;
}

void writeQcResultFiles(const Gwas::Genotype& genotype, const std::vector<QcResult>& results) {
    for (const QcResult& result : results) {
        Gwas::Filter::writeQcResultFile(genotype, result.failed, result.fileName);
    }
}

// Codes as numbers, one row per subject, when asked: the text that writes the
// genotype bodies (the maps and the tests do not use it).
void chooseGenotypeText(Gwas::Data& data, const po::variables_map& options) {
    if (options.count("out-geno-as-num")) {
        data.genotypeText.reset(new Gwas::NonAlleleFormGenotypeText(Gwas::Filter::nativeCodes()));
    }
}

// The file that a given output option names, with its type word.
FileRole outputFile(const po::variables_map& options, const char* option) {
    const auto file = std::find_if(outputFileOptions.begin(), outputFileOptions.end(),
                                   [option](const FileOption& output) { return std::string(output.option) == option; });
    return FileRole{stringOption(options, option), file->type};
}

// Refuses, before any file is written, a name that a Muldavre-like output
// file would carry and cannot, so that a refused run leaves every file as it
// was. The tests come first: a SNP they kick is not written.
void refuseUnwritableNames(const Gwas::Data& data, const po::variables_map& options) {
    if (options.count("out-muldavre-data")) {
        Gwas::Filter::refuseNamesEndingBodies(data, outputFile(options, "out-muldavre-data"), true);
    }
    if (options.count("out-muldavre-trait") && !data.phenotypes.empty()) {
        Gwas::Filter::refuseNamesEndingBodies(data, outputFile(options, "out-muldavre-trait"), false);
    }
}

// The native genotype file that the trait file is read with: the input's,
// unless the run writes one. A genotype given in a file is the one read, since
// the reading refuses a genotype file beside a marker body; a genotype read
// from a marker body has no native file but those that filter writes.
Gwas::Filter::GenotypeReadWith traitFileGenotype(const po::variables_map& options) {
    if (options.count(Gwas::InputOption::geno) && !options.count("out-geno")) {
        return Gwas::Filter::GenotypeReadWith::inputGenotypeFile;
    }
    return Gwas::Filter::GenotypeReadWith::writtenGenotypeFile;
}

void writeOutputs(const Gwas::Data& data, const po::variables_map& options) {
    if (options.count("out-map")) {
        Gwas::Filter::writeNativeMapFile(*data.genotype, stringOption(options, "out-map").c_str());
    }
    if (options.count("out-muldavre-map")) {
        Gwas::Filter::writeMuldavreMapFile(*data.genotype, stringOption(options, "out-muldavre-map").c_str());
    }
    if (options.count("out-geno")) {
        Gwas::Filter::writeNativeGenotypeFile(*data.genotypeText, *data.genotype,
                                              stringOption(options, "out-geno").c_str());
    }
    if (options.count("out-muldavre-data")) {
        Gwas::Filter::writeMuldavreDataFile(data, stringOption(options, "out-muldavre-data").c_str());
    }
    // Without phenotypes there is no trait body to write.
    if (options.count("out-muldavre-trait") && !data.phenotypes.empty()) {
        Gwas::Filter::writeMuldavreTraitFile(data, stringOption(options, "out-muldavre-trait").c_str(),
                                             traitFileGenotype(options));
    }
}

} // namespace

int main(int argc, char** argv) {
    return Gwas::runGuarded([&]() {
        Gwas::keepDiagnosticFileOffCommandLine(argc, argv);
        const po::variables_map options = Gwas::Filter::parseProgramOptions(argc, argv);
        Gwas::keepDiagnosticFileOffInputs(givenInputFiles(options));
        refuseOverwritingOutputs(options);
        Gwas::Data data = Gwas::readInputData(options, Gwas::MinutesNotation::streamDefault);
        applySnpLists(*data.genotype, options);
        chooseGenotypeText(data, options);
        const std::vector<QcResult> qcResults = runQcTests(*data.genotype, options);
        refuseUnwritableNames(data, options);
        writeQcResultFiles(*data.genotype, qcResults);
        writeOutputs(data, options);
        std::cout << "Complete filtering the data.\n";
        return 0;
    });
}
