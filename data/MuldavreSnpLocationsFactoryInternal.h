#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "SnpLocations.h"

namespace Gwas {
namespace Utility {
class TextFile;
}
} // namespace Gwas

namespace MuldavreInternal {

// The counts of the first "_MarkerNumbers" line that has any; the file stays
// on that line.
std::vector<std::uint32_t> readMarkerNumbers(Gwas::Utility::TextFile& file);

// A SNP count of a map or data file header; BadNumMarkersException otherwise.
std::uint32_t parseNumMarkers(const std::string& token);

// The body from the "*MapBegin*" line on: chromosome columns, then positions.
void readSnpLocations(Gwas::Utility::TextFile& file, const std::vector<std::uint32_t>& counts,
                      Gwas::SnpLocations& locations);

// The column header row: every SNP of a column gets the column's chromosome.
void readChrNos(Gwas::Utility::TextFile& file, const std::vector<std::uint32_t>& counts, unsigned char* chrs);

// A column header "Ch0" to "Ch255".
unsigned char parseChrNo_Map(const std::string& token);

// The position rows: row r holds the r-th SNP of every column that still has
// one, the columns used up taking no token.
void readBps(Gwas::Utility::TextFile& file, const std::vector<std::uint32_t>& counts, unsigned int* bps);

} // namespace MuldavreInternal
