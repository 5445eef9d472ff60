#pragma once

#include <string>

#include <boost/program_options/options_description.hpp>
#include <boost/program_options/variables_map.hpp>

#include "Exception.h"

namespace Gwas {
namespace Filter {

// The option groups, as the usage text shows them.
boost::program_options::options_description describeOptions();

// The parsed command line. Ends the process with status 0 after printing the
// usage (no argument, --help) or the version line (--version).
boost::program_options::variables_map parseProgramOptions(int argc, char** argv);

// An output option that this version of the program cannot serve yet.
class OutputNotSupportedException : public virtual ProgramOptionsException {
public:
    explicit OutputNotSupportedException(const std::string& option) : option_(option) {}

protected:
    std::string message_() const override;

private:
    std::string option_;
};

// Refuses the output options that cannot be served yet, before anything is
// read or written.
void refuseUnsupportedOutputs(const boost::program_options::variables_map& options);

} // namespace Filter
} // namespace Gwas
