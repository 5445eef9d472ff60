/*
 * Runs the per-SNP quality-control tests over genotype counts that are taken once, when the object
 * is built. Each kick method builds a failure test for one SNP and hands it to kick_. For every
 * counted SNP, kick_ clears that SNP's bit in the shared snpMask and records the failure. The
 * returned bitset then feeds writeQcResultFile. The tests read only the counts, never the mask, so
 * they may run in any order.
 */
#include "QualityControl.h"

#include <algorithm>

#include "CompletedOutputFile.h"
#include "HweExactTest.h"
#include "SnpMask.h"

namespace Gwas {
namespace Filter {

QualityControl::QualityControl(const Genotype& genotype) : genotype_(genotype), counts_(countGenotypes(genotype)) {}

template <class Fails>
FailedSnps QualityControl::kick_(Fails fails) {
    // Holds one bit per counted SNP, all clear at first. snpMask must have at least as many bits
    // as there are counted SNPs.
    FailedSnps failed(counts_.size());
    for (unsigned int snp = 0; snp < counts_.size(); ++snp) {
        if (fails(snp)) {
            snpMask.reset(snp);
            failed.set(snp);
        }
    }
    return failed;
}

FailedSnps QualityControl::kickByMissing(double bound) {
    const double numSubjects = genotype_.numSubjects();
    return kick_([this, bound, numSubjects](unsigned int snp) {
        // The comparison is strict, so 3 missing out of 10 subjects with bound 0.3 gives 0.3 >
        // 0.3, which is false, and the SNP is kept.
        return static_cast<double>(counts_[snp].missing) / numSubjects > bound;
    });
}

FailedSnps QualityControl::kickByMaf(double bound) {
    return kick_([this, bound](unsigned int snp) {
        const GenotypeCounts& counts = counts_[snp];
        const std::uint64_t first = 2 * counts.firstHomozygotes + counts.heterozygotes;
        const std::uint64_t second = 2 * counts.secondHomozygotes + counts.heterozygotes;
        // For example, 10 first homozygotes, 5 heterozygotes and 0 second homozygotes give 25 and
        // 5 alleles, so maf is 5/30, about 0.167. When every genotype is missing this is 0/0,
        // which is NaN, so the test is false.
        const double maf = static_cast<double>(std::min(first, second)) / static_cast<double>(first + second);
        return maf < bound;
    });
}

FailedSnps QualityControl::kickByHwe(double bound) {
    // The P values of all SNPs are computed before any test runs. The lambda holds them by
    // reference, which works because kick_ finishes before this function returns.
    const std::vector<double> pValues = calcHwePValues(counts_);
    return kick_([bound, &pValues](unsigned int snp) { return pValues[snp] < bound; });
}

void writeQcResultFile(const Genotype& genotype, const FailedSnps& failed, const std::string& fileName) {
    const FileRole file{fileName, "quality control result"};
    CompletedOutputFile written(file);
    std::ostream& out = written.stream();
    // find_first and find_next visit the set bits in ascending order, so names come out in SNP
    // index order.
    for (FailedSnps::size_type snp = failed.find_first(); snp != FailedSnps::npos; snp = failed.find_next(snp)) {
        out << genotype.snpName(static_cast<std::uint32_t>(snp)) << '\n';
    }
    written.complete();
}

} // namespace Filter
} // namespace Gwas
