#pragma once

#include <string>
#include <vector>

#include "OutputFiles.h"

namespace Gwas {

// Names the run's input files, once the command line is read: the failure
// report must never write its details over one of them.
void keepDiagnosticFileOffInputs(const std::vector<FileRole>& inputs);

// Writes the technical details of a failure into diagnostic.txt in the
// working folder. False when the file cannot be written, or when it is one
// of the run's input files: the details then belong on the error stream.
bool writeDiagnosticFile(const std::string& details);

} // namespace Gwas
