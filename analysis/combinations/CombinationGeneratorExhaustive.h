#pragma once

#include "CombinationGenerator.h"

namespace Gwas {
namespace Vorq {

// Every combination of dim of the numSnps SNPs, in lexicographic order.
class CombinationGeneratorExhaustive : public CombinationGenerator {
public:
    CombinationGeneratorExhaustive(std::uint32_t dim, std::uint32_t numSnps);

    bool next() override;
    double count() const override;
};

} // namespace Vorq
} // namespace Gwas
