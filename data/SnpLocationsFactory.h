#pragma once

#include "NameIdxMap.h"
#include "SnpLocations.h"

namespace Gwas {

// The maker of the SNP locations of a genotype, one member per map source.
// It is asked once, as soon as the genotype's SNP names are known and before
// any genotype value is read, so that a wrong map fails early.
class SnpLocationsFactory {
public:
    virtual ~SnpLocationsFactory() = default;
    virtual SnpLocations create(const NameIdxMap& snps) = 0;
};

// No map: every SNP on chromosome 0 at position 0, which counts as unplaced.
class DefaultSnpLocationsFactory : public SnpLocationsFactory {
public:
    SnpLocations create(const NameIdxMap& snps) override;
};

// The native map file: one line of SNP name, chromosome and base-pair position
// per SNP of the genotype, in any order.
class NativeSnpLocationsFactory : public SnpLocationsFactory {
public:
    // The name is kept as a pointer; it must outlive the factory.
    explicit NativeSnpLocationsFactory(const char* fileName) : fileName_(fileName) {}
    SnpLocations create(const NameIdxMap& snps) override;

private:
    const char* fileName_;
};

} // namespace Gwas
