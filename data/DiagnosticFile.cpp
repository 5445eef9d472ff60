#include "DiagnosticFile.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

#include <sys/stat.h>

#include "FilePaths.h"

namespace Gwas {

namespace {

const char* const diagnosticFileName = "diagnostic.txt";

std::vector<std::string>& runInputs() {
    static std::vector<std::string> names;
    return names;
}

bool isRunInput(const std::string& name) {
    const std::vector<std::string>& inputs = runInputs();
    return std::any_of(inputs.begin(), inputs.end(),
                       [&name](const std::string& input) { return sameFile(name, input); });
}

} // namespace

void keepDiagnosticFileOffCommandLine(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        runInputs().push_back(word);
        const std::size_t equals = word.find('=');
        if (word.compare(0, 2, "--") == 0 && equals != std::string::npos) {
            runInputs().push_back(word.substr(equals + 1));
        }
    }
}

void keepDiagnosticFileOffInputs(const std::vector<FileRole>& inputs) {
    for (const FileRole& input : inputs) {
        runInputs().push_back(input.name);
    }
}

bool writeDiagnosticFile(const std::string& details) {
    // The console already writes into such a file, so the details can follow
    // its lines whatever else the file is.
    if (std::ostream* standard = standardStreamOf(diagnosticFileName)) {
        *standard << details << std::endl;
        return static_cast<bool>(*standard);
    }
    if (isRunInput(diagnosticFileName)) {
        return false;
    }
    struct stat existing;
    const bool isNew = ::lstat(diagnosticFileName, &existing) != 0;
    std::ofstream diagnostic(diagnosticFileName);
    if (!diagnostic) {
        return false;
    }
    diagnostic << details << std::endl;
    diagnostic.close();
    if (!diagnostic) {
        // The details go to the error stream instead; a cut file of our own
        // making would only mislead.
        if (isNew) {
            std::remove(diagnosticFileName);
        }
        return false;
    }
    return true;
}

} // namespace Gwas
