#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <boost/bimap.hpp>

namespace Gwas {

// Names to 0-based indices in order of first appearance, and back.
class NameIdxMap : public boost::bimap<std::string, std::uint32_t> {};

// The names by their index.
std::vector<std::string> namesInIndexOrder(const NameIdxMap& map);

} // namespace Gwas
