#include "DiagnosticFile.h"

#include <algorithm>
#include <fstream>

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
    if (isRunInput(diagnosticFileName)) {
        return false;
    }
    if (std::ostream* standard = standardStreamOf(diagnosticFileName)) {
        *standard << details << std::endl;
        return static_cast<bool>(*standard);
    }
    std::ofstream diagnostic(diagnosticFileName);
    if (!diagnostic) {
        return false;
    }
    diagnostic << details << std::endl;
    diagnostic.close();
    return static_cast<bool>(diagnostic);
}

} // namespace Gwas
