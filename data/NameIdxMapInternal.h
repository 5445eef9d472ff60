#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "MuldavreBodyEnds.h"
#include "NameIdxMap.h"

namespace Gwas {
namespace Utility {
class TextFile;
}
} // namespace Gwas

namespace DataInternal {

boost::shared_ptr<Gwas::NameIdxMap> buildNameIdxMap(const std::vector<std::string>& names, const char* itemType);

// The names after the corner token of a header line. The header of a body
// must end in bodyLineEnd: a header without it would lose its last name.
boost::shared_ptr<Gwas::NameIdxMap> readNameIdxMap(Gwas::Utility::TextFile& file, const char* itemType,
                                                   bool bodyHeader);

// One column of every following line, read ahead; the file is rewound to
// where it was, so the size of a matrix is known before its values are read.
boost::shared_ptr<Gwas::NameIdxMap> peekNameIdxMap(Gwas::Utility::TextFile& file, const char* itemType,
                                                   const char* endMarker, std::uint64_t column);

void checkConsistency(const std::set<std::string>& expected, const std::string& expectedSrc,
                      const std::set<std::string>& actual, const std::string& actualSrc, const std::string& itemType,
                      const std::string& itemTypePlural);

std::set<std::string> nameSet(const Gwas::NameIdxMap& map);

} // namespace DataInternal
