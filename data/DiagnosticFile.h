#pragma once

#include <string>
#include <vector>

#include "OutputFiles.h"

namespace Gwas {

// Files that the failure report must never write its details over. From the
// start of a run, every word of the command line (and the value of a
// "--name=value" word): a command line that cannot be parsed may still name
// an input file. Once it is parsed, the input files that it gives.
void keepDiagnosticFileOffCommandLine(int argc, const char* const* argv);
void keepDiagnosticFileOffInputs(const std::vector<FileRole>& inputs);

// Writes the technical details of a failure into diagnostic.txt in the
// working folder. A diagnostic.txt that the console is redirected to gets
// them through that stream, after what the console has printed. Otherwise
// false when the file cannot be written (a file that the call created is
// then removed), or when it is one of the run's input files: the details
// then belong on the error stream.
bool writeDiagnosticFile(const std::string& details);

} // namespace Gwas
