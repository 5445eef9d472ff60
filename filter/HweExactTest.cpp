/*
 * Computes Hardy-Weinberg exact-test P values for many SNPs by running them through
 * HetProbabilityBatch in groups. Each SNP's genotype counts become allele counts: called genotypes
 * and rare-allele copies. SNPs with no called genotype keep NaN. Called SNPs are sorted by allele
 * counts, so identical ones share one table and each batch holds up to capacity distinct tables.
 * The P values are then scattered back by original index. calcHwePValue sends one SNP through the
 * same path.
 */
#include "HweExactTest.h"

#include <algorithm>
#include <limits>
#include <tuple>

#include "HetProbabilityBatch.h"

namespace Gwas {
namespace Filter {

namespace {

// Missing genotypes are ignored. For example, hom1 = 10, hets = 5, hom2 = 3 gives genotypes 18 and
// rare 2 * 3 + 5 = 11.
AlleleCounts alleleCounts(const GenotypeCounts& snp) {
    return AlleleCounts{snp.heterozygotes + snp.firstHomozygotes + snp.secondHomozygotes,
                        2 * std::min(snp.firstHomozygotes, snp.secondHomozygotes) + snp.heterozygotes};
}

// Orders by genotypes, then rare, so sorted neighbours have tables of similar length.
bool operator<(const AlleleCounts& a, const AlleleCounts& b) {
    return std::tie(a.genotypes, a.rare) < std::tie(b.genotypes, b.rare);
}

bool operator==(const AlleleCounts& a, const AlleleCounts& b) {
    return a.genotypes == b.genotypes && a.rare == b.rare;
}

// A SNP with called genotypes, where its P value goes.
struct CalledSnp {
    AlleleCounts counts;
    std::uint64_t hets;
    std::size_t index;
};

// The SNPs with called genotypes, ordered by their allele counts: SNPs alike
// share one table, and tables of similar length walk together.
std::vector<CalledSnp> calledSnpsByAlleleCounts(const std::vector<GenotypeCounts>& snps) {
    std::vector<CalledSnp> order;
    order.reserve(snps.size());
    for (std::size_t i = 0; i < snps.size(); ++i) {
        const AlleleCounts counts = alleleCounts(snps[i]);
        // compute needs at least one called genotype, so such a SNP is skipped and its P value
        // stays NaN.
        if (counts.genotypes > 0) {
            order.push_back(CalledSnp{counts, snps[i].heterozygotes, i});
        }
    }
    // The sort need not be stable: each result is written back through its own index.
    std::sort(order.begin(), order.end(),
              [](const CalledSnp& a, const CalledSnp& b) { return a.counts < b.counts; });
    return order;
}

} // namespace

double calcHwePValue(std::uint64_t hets, std::uint64_t hom1, std::uint64_t hom2) {
    GenotypeCounts snp;
    snp.heterozygotes = hets;
    snp.firstHomozygotes = hom1;
    snp.secondHomozygotes = hom2;
    return calcHwePValues({snp}).front();
}

std::vector<double> calcHwePValues(const std::vector<GenotypeCounts>& snps) {
    std::vector<double> pValues(snps.size(), std::numeric_limits<double>::quiet_NaN());
    const std::vector<CalledSnp> order = calledSnpsByAlleleCounts(snps);
    HetProbabilityBatch batch;
    std::vector<AlleleCounts> tables;
    std::vector<HetProbabilityBatch::Observed> observed;
    std::vector<double> batchPValues;
    std::size_t next = 0;
    while (next < order.size()) {
        const std::size_t first = next;
        tables.clear();
        observed.clear();
        for (; next < order.size(); ++next) {
            // A new table starts only when the counts differ from the previous SNP's. When the
            // batch is already full, the break leaves next at this SNP, which then opens the next
            // batch. For example, 17 distinct count pairs give batches of 16 tables and 1 table.
            if (next == first || !(order[next].counts == order[next - 1].counts)) {
                if (tables.size() == HetProbabilityBatch::capacity) {
                    break;
                }
                tables.push_back(order[next].counts);
            }
            observed.push_back(HetProbabilityBatch::Observed{tables.size() - 1, order[next].hets});
        }
        batch.compute(tables);
        batch.pValues(observed, batchPValues);
        // batchPValues follows observed, which is order[first] to order[next - 1].
        for (std::size_t k = first; k < next; ++k) {
            pValues[order[k].index] = batchPValues[k - first];
        }
    }
    return pValues;
}

} // namespace Filter
} // namespace Gwas
