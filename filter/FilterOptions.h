#pragma once

#include <boost/program_options/options_description.hpp>
#include <boost/program_options/variables_map.hpp>

namespace Gwas {
namespace Filter {

// The option groups, as the usage text shows them.
boost::program_options::options_description describeOptions();

// The parsed command line. Ends the process with status 0 after printing the
// usage (no argument, --help) or the version line (--version), 1 when the
// standard output could not take them.
boost::program_options::variables_map parseProgramOptions(int argc, char** argv);

} // namespace Filter
} // namespace Gwas
