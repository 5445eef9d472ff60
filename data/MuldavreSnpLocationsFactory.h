#pragma once

#include "SnpLocationsFactory.h"

namespace Gwas {

namespace Utility {
class TextFile;
}

// The Muldavre-like map file: the SNP count of every chromosome column, then
// the positions row by row. It names no SNP: the columns cover the genotype's
// SNP indices in order, so the counts must add up to the genotype's SNPs.
class MuldavreSnpLocationsFactory : public SnpLocationsFactory {
public:
    // The name is kept as a pointer; it must outlive the factory.
    explicit MuldavreSnpLocationsFactory(const char* fileName) : fileName_(fileName) {}
    SnpLocations create(const NameIdxMap& snps) override;

private:
    const char* fileName_;
};

} // namespace Gwas
