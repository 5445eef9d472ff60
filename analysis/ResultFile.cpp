/*
 * Manages the result file. createResultFile binds the shared resultFile stream either to a new
 * file or to a standard stream. The write functions then add the trait and dimension section
 * lines, and closeResultFile ends the file. Each step checks the stream right after writing, so a
 * failed write is reported at the step that caused it.
 */
#include "ResultFile.h"

#include <fstream>
#include <memory>
#include <vector>

#include <boost/format.hpp>

#include "DriverState.h"
#include "ProgramOptions.h"
#include "data/ForwardingBuffer.h"

namespace Gwas {
namespace Vorq {

namespace {

// The result file when it is not one of the standard streams.
std::ofstream resultFileStream;
// The buffer of a result file that is a standard stream: each line goes on
// whole at its flushing line end, not field by field.
std::unique_ptr<ForwardingBuffer> standardStreamBuffer;

// Reports against resultFileRole, whose name createResultFile sets first.
void checkResultWritten() {
    checkWritten(resultFile, resultFileRole);
}

} // namespace

void createResultFile() {
    // The name is stored before refuseOverwrites, so that check and every later report name the
    // file.
    resultFileRole.name = programOptions["out"].as<std::string>();
    refuseOverwrites(givenInputFiles(), std::vector<FileRole>{resultFileRole});
    // A standard stream is wrapped rather than opened. resultFileStream then stays closed, and
    // closeResultFile skips closing it.
    if (std::ostream* standard = standardStreamOf(resultFileRole.name)) {
        standardStreamBuffer.reset(new ForwardingBuffer(*standard->rdbuf()));
        resultFile.rdbuf(standardStreamBuffer.get());
    } else {
        createWritten(resultFileStream, resultFileRole);
        resultFile.rdbuf(resultFileStream.rdbuf());
    }
    resultFile.precision(4);
}

void writeTraitHeader(const std::string& name) {
    resultFile << "Trait\t" << name << std::endl;
    resultFile << std::endl;
    checkResultWritten();
}

void writeScanDimensionHeader() {
    // Dimension 1 gets a single Chr and SNP pair. Dimension 3 gets Chr[1] SNP[1] through Chr[3]
    // SNP[3], each tab-ended, before the CVC columns.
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
    // Flushing first makes any pending buffered line reach its target before the check.
    resultFile.flush();
    checkResultWritten();
    if (resultFileStream.is_open()) {
        closeWritten(resultFileStream, resultFileRole);
    }
}

} // namespace Vorq
} // namespace Gwas
