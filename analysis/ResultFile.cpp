#include "ResultFile.h"

#include <vector>

#include <boost/format.hpp>

#include "DriverState.h"
#include "ProgramOptions.h"
#include "data/GeneralExceptions.h"
#include "data/InputFileOptions.h"

namespace Gwas {
namespace Vorq {

namespace {

// The input files of the command line, which the result file must not
// overwrite.
std::vector<FileOption> vorqInputFiles() {
    std::vector<FileOption> inputs = inputFiles(FileTypeWords::kind);
    inputs.push_back(FileOption{"snpcombs", "SNP combination"});
    return inputs;
}

void checkResultWritten() {
    checkWritten(resultFile, resultFileRole);
}

} // namespace

void createResultFile() {
    resultFileRole.name = programOptions["out"].as<std::string>();
    refuseOverwrites(givenFiles(programOptions, vorqInputFiles()), std::vector<FileRole>{resultFileRole});
    resultFile.open(resultFileRole.name.c_str());
    if (!resultFile) {
        FileNotCreatedException e;
        e << TagFileType(resultFileRole.type) << TagFileName(resultFileRole.name);
        BOOST_THROW_EXCEPTION(e);
    }
    resultFile.precision(4);
}

void writeTraitHeader(const std::string& name) {
    resultFile << "Trait\t" << name << std::endl;
    resultFile << std::endl;
    checkResultWritten();
}

void writeScanDimensionHeader() {
    if (scanDim < 2) {
        resultFile << "1D Association(s): " << std::endl;
    } else {
        resultFile << boost::format("%uD Joint Association(s): ") % scanDim << std::endl;
    }
    resultFile << std::endl;
    if (scanDim == 1) {
        resultFile << "Chr\tSNP\t";
    } else {
        for (unsigned int i = 1; i <= scanDim; ++i) {
            resultFile << "Chr[" << i << "]\t"
                       << "SNP[" << i << "]\t";
        }
    }
    resultFile << "CVC\tAccuracy\tP-value" << std::endl;
    resultFile << std::endl;
    checkResultWritten();
}

void writeTooFewSnps(unsigned int numSnps, bool cutData) {
    resultFile << "(None, because the " << (cutData ? "cut " : "") << "data just contains " << numSnps << " SNP(s))"
               << std::endl;
    resultFile << std::endl;
    checkResultWritten();
}

void writeTraitEnd() {
    resultFile << std::endl;
    checkResultWritten();
}

void closeResultFile() {
    closeWritten(resultFile, resultFileRole);
}

} // namespace Vorq
} // namespace Gwas
