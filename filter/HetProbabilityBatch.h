#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Gwas {
namespace Filter {

// What the probabilities of the heterozygote counts of a SNP depend on: the
// number of called genotypes and the copies of the rarer allele.
struct AlleleCounts {
    std::uint64_t genotypes;
    std::uint64_t rare;
};

// The probabilities of the heterozygote counts of several allele counts at
// once, each table computed exactly as it would be alone: a walk from a count
// near the most probable one down to the fewest heterozygotes and then up to
// the most, each probability from its neighbour's, normalised by their sum.
// Only counts of the parity of the rare-allele copies are possible; a table
// holds those alone, count c at entry c / 2 (the others are 0 and change no
// sum).
//
// Every step of a walk waits for the division of the step before, so the
// tables walk side by side, two to a vector, and the P values of several
// SNPs are summed side by side for the same reason.
class HetProbabilityBatch {
public:
    static const std::size_t capacity = 16;

    // Builds the tables of up to capacity allele counts, each with at least
    // one called genotype.
    void compute(const std::vector<AlleleCounts>& counts);

    // A SNP of the batch: its table's place in the counts given to compute
    // and its heterozygote count.
    struct Observed {
        std::size_t table;
        std::uint64_t hets;
    };
    // The P value of each SNP: the sum, over the counts in ascending order,
    // of the probabilities not greater than that of the observed count, at
    // most 1.
    void pValues(const std::vector<Observed>& observed, std::vector<double>& out) const;

private:
    // Where a table's walk starts, in counts that are exact in doubles.
    struct Walk {
        std::size_t midEntry;
        std::size_t downSteps;
        std::size_t upSteps;
        double midHets;
        double midHomr;
        double midHomc;
    };
    static Walk start_(const AlleleCounts& counts);

    void layOut_();
    void walkDown_();
    void walkUp_();
    void normalise_();
    // Entry k of table t.
    const double* entry_(std::size_t t, std::size_t k) const;

    Walk walks_[capacity];
    double sums_[capacity];
    // The tables side by side, their middle entries on one row: row r holds
    // the entries of every table in table order, two tables to a vector.
    std::vector<double> rows_;
    std::size_t midRow_ = 0;
    std::size_t numRows_ = 0;
};

} // namespace Filter
} // namespace Gwas
