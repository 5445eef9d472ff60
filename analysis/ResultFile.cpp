#include "ResultFile.h"

#include <vector>

#include <boost/format.hpp>

#include "DriverState.h"
#include "ProgramOptions.h"
#include "data/GeneralExceptions.h"

namespace Gwas {
namespace Vorq {

namespace {

void checkResultWritten() {
    checkWritten(resultFile, resultFileRole);
}

} // namespace

void createResultFile() {
    resultFileRole.name = programOptions["out"].as<std::string>();
    refuseOverwrites(givenInputFiles(), std::vector<FileRole>{resultFileRole});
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
