#pragma once

#include "Data.h"
#include "SnpLocationsFactory.h"

namespace Gwas {

// The chromosome headers of a Muldavre-like data file: runs of consecutive
// SNPs per chromosome, every position 0. They take the place of any map file.
class ChrsHeadersSnpLocationsFactory : public SnpLocationsFactory {
public:
    explicit ChrsHeadersSnpLocationsFactory(const ChrsHeaders& chromosomes) : chromosomes_(chromosomes) {}
    SnpLocations create(const NameIdxMap& snps) override;

private:
    ChrsHeaders chromosomes_;
};

} // namespace Gwas
