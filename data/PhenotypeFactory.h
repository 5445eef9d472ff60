#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "NameIdxMap.h"
#include "Phenotype.h"

namespace Gwas {

namespace Utility {
class TextFile;
}

// The reader of phenotype columns: one phenotype per column, case/control
// when the column holds at most two distinct values, missing values filled in.
class PhenotypeFactory {
public:
    // The native phenotype file, phenotypes in header order.
    static std::vector<boost::shared_ptr<Phenotype>> createByNative(const char* fileName);

    // The trait body of a Muldavre-like data file, from the line after
    // "*TraitBegin*": the covariates in header order, then the numTraits
    // traits.
    static std::vector<boost::shared_ptr<Phenotype>> createByMuldavre(Utility::TextFile& file, std::uint64_t numTraits);

    // One row per subject of the map, from the file's current line on; the
    // subject name stands at position subjectCol of a row, the values of the
    // named columns around it.
    static std::vector<boost::shared_ptr<Phenotype>> create_(Utility::TextFile& file,
                                                             const std::vector<std::string>& names,
                                                             boost::shared_ptr<const NameIdxMap> subjects,
                                                             std::uint64_t subjectCol);
};

} // namespace Gwas
