#pragma once

#include <boost/program_options/variables_map.hpp>

#include "Data.h"

namespace Gwas {

// How the reading progress line writes its elapsed minutes: vorq in fixed
// notation (two decimals at its console precision), filter in the stream's
// default notation.
enum class MinutesNotation { fixed, streamDefault };

// Reads everything the options name into one data set, subjects aligned to
// the genotype's order. The options map must outlive the call.
Data readInputData(const boost::program_options::variables_map& options, MinutesNotation minutesNotation);

} // namespace Gwas
