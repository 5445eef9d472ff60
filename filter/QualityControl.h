#pragma once

#include <string>
#include <vector>

#include <boost/dynamic_bitset.hpp>

#include "GenotypeCounts.h"
#include "data/Genotype.h"

namespace Gwas {
namespace Filter {

// What each test appends to the result-file prefix.
const char* const missingResultSuffix = ".Missing.txt";
const char* const mafResultSuffix = ".MAF.txt";
const char* const hweResultSuffix = ".HWE.txt";

// The SNPs that fail a test: one bit per SNP, set when it fails.
typedef boost::dynamic_bitset<unsigned int> FailedSnps;

// The per-SNP tests. Each clears the bits of snpMask of the SNPs that fail
// it and returns them, for its result file. Every SNP is tested whatever its
// bit holds, so a SNP that a list or an earlier test kicked is still listed
// when it fails. Comparisons are strict, and a statistic that is not a number
// never fails.
class QualityControl {
public:
    // Counts the genotypes of every SNP once, for all the tests.
    explicit QualityControl(const Genotype& genotype);

    // Kicks the SNPs whose proportion of missing genotypes is above bound.
    FailedSnps kickByMissing(double bound);
    // Kicks the SNPs whose minor allele frequency is below bound.
    FailedSnps kickByMaf(double bound);
    // Kicks the SNPs whose exact Hardy-Weinberg P value is below bound.
    FailedSnps kickByHwe(double bound);

private:
    template <class Fails>
    FailedSnps kick_(Fails fails);

    const Genotype& genotype_;
    std::vector<GenotypeCounts> counts_;
};

// A test's result file: the names of the SNPs that failed it, in SNP index
// order, one a line; empty when none failed.
void writeQcResultFile(const Genotype& genotype, const FailedSnps& failed, const std::string& fileName);

} // namespace Filter
} // namespace Gwas
