#pragma once

#include <string>
#include <vector>

#include "GenotypeCounts.h"
#include "data/Genotype.h"

namespace Gwas {
namespace Filter {

// What each test appends to the result-file prefix.
const char* const missingResultSuffix = ".Missing.txt";
const char* const mafResultSuffix = ".MAF.txt";
const char* const hweResultSuffix = ".HWE.txt";

// The per-SNP tests. Each writes the names of the SNPs that fail it to its
// result file, in SNP index order, and clears their bits of snpMask. Every
// SNP is tested whatever its bit holds, so a SNP that a list or an earlier
// test kicked is still listed when it fails. Comparisons are strict, and a
// statistic that is not a number never fails.
class QualityControl {
public:
    // Counts the genotypes of every SNP once, for all the tests.
    explicit QualityControl(const Genotype& genotype);

    // Kicks the SNPs whose proportion of missing genotypes is above bound.
    void kickByMissing(double bound, const std::string& prefix);
    // Kicks the SNPs whose minor allele frequency is below bound.
    void kickByMaf(double bound, const std::string& prefix);
    // Kicks the SNPs whose exact Hardy-Weinberg P value is below bound.
    void kickByHwe(double bound, const std::string& prefix);

private:
    template <class Fails>
    void kick_(const std::string& fileName, Fails fails);

    const Genotype& genotype_;
    std::vector<GenotypeCounts> counts_;
};

} // namespace Filter
} // namespace Gwas
