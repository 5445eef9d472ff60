#include "HetProbabilityBatch.h"

#include <algorithm>
#include <new>

#include <emmintrin.h>

#include "data/GeneralExceptions.h"

namespace Gwas {
namespace Filter {

namespace {

// Tables walk two to a vector; this many vectors keep the divider busy while
// each walk waits for its own division.
const std::size_t tablePairs = HetProbabilityBatch::capacity / 2;
// SNPs whose P values are summed side by side, two to a vector.
const std::size_t snpPairs = 4;

// A table with one entry, for lanes without allele counts: its walks write
// nothing but zeros.
const AlleleCounts idleLane = {1, 0};

} // namespace

void HetProbabilityBatch::compute(const std::vector<AlleleCounts>& counts) {
    for (std::size_t t = 0; t < capacity; ++t) {
        walks_[t] = start_(t < counts.size() ? counts[t] : idleLane);
    }
    layOut_();
    walkDown_();
    walkUp_();
    normalise_();
}

HetProbabilityBatch::Walk HetProbabilityBatch::start_(const AlleleCounts& counts) {
    const std::uint64_t rare = counts.rare;
    const std::uint64_t genotypes = counts.genotypes;
    // rare <= genotypes, so the product is at most genotypes squared.
    std::uint64_t mid = rare * (2 * genotypes - rare) / (2 * genotypes);
    if ((mid ^ rare) & 1) {
        ++mid;
    }
    Walk walk;
    walk.midEntry = mid / 2;
    walk.downSteps = mid / 2;
    walk.upSteps = (rare - mid) / 2;
    walk.midHets = static_cast<double>(mid);
    walk.midHomr = static_cast<double>((rare - mid) / 2);
    walk.midHomc = static_cast<double>(genotypes) - walk.midHets - walk.midHomr;
    return walk;
}

// The tables walk in lock step for the most steps of any. A table whose
// walk is done goes on with zeros, as its next probability has a factor 0
// (no heterozygote pair left, or no rare homozygote) and so have all after
// it; its rows outside its own entries are therefore 0, and adding them
// changes no sum.
void HetProbabilityBatch::layOut_() {
    std::size_t maxDownSteps = 0;
    std::size_t maxUpSteps = 0;
    for (const Walk& walk : walks_) {
        maxDownSteps = std::max(maxDownSteps, walk.downSteps);
        maxUpSteps = std::max(maxUpSteps, walk.upSteps);
    }
    midRow_ = maxDownSteps;
    numRows_ = maxDownSteps + 1 + maxUpSteps;
    try {
        rows_.resize(numRows_ * capacity);
    } catch (const std::bad_alloc&) {
        NoHostMemoryException e;
        BOOST_THROW_EXCEPTION(e);
    }
    std::fill(&rows_[midRow_ * capacity], &rows_[(midRow_ + 1) * capacity], 1.0);
}

namespace {

// Walks every table from its middle row, one row further in direction per
// step: each new probability of a pair of tables is next(pair, probability,
// steps, 2 * steps) and is added to their sums, in step order.
template <class Next>
void walkTables(double* row, std::ptrdiff_t direction, std::size_t numSteps, double* sums, Next next) {
    const __m128d one = _mm_set1_pd(1.0);
    __m128d probability[tablePairs], sum[tablePairs];
    for (std::size_t p = 0; p < tablePairs; ++p) {
        probability[p] = one;
        sum[p] = _mm_loadu_pd(&sums[2 * p]);
    }
    __m128d steps = _mm_setzero_pd();
    for (std::size_t step = 0; step < numSteps; ++step) {
        row += direction;
        const __m128d twiceSteps = _mm_add_pd(steps, steps);
#pragma GCC unroll 8
        for (std::size_t p = 0; p < tablePairs; ++p) {
            probability[p] = next(p, probability[p], steps, twiceSteps);
            sum[p] = _mm_add_pd(sum[p], probability[p]);
            _mm_storeu_pd(row + 2 * p, probability[p]);
        }
        steps = _mm_add_pd(steps, one);
    }
    for (std::size_t p = 0; p < tablePairs; ++p) {
        _mm_storeu_pd(&sums[2 * p], sum[p]);
    }
}

} // namespace

// Down: the probability of two heterozygotes fewer is
// p * hets * (hets - 1) / (4 * (homr + 1) * (homc + 1)); after k steps the
// counts are hets - 2k, homr + k and homc + k.
void HetProbabilityBatch::walkDown_() {
    const __m128d one = _mm_set1_pd(1.0);
    const __m128d four = _mm_set1_pd(4.0);
    __m128d midHets[tablePairs], homrPlusOne[tablePairs], homcPlusOne[tablePairs];
    for (std::size_t p = 0; p < tablePairs; ++p) {
        const Walk& low = walks_[2 * p];
        const Walk& high = walks_[2 * p + 1];
        midHets[p] = _mm_set_pd(high.midHets, low.midHets);
        homrPlusOne[p] = _mm_set_pd(high.midHomr + 1.0, low.midHomr + 1.0);
        homcPlusOne[p] = _mm_set_pd(high.midHomc + 1.0, low.midHomc + 1.0);
    }
    std::fill(sums_, sums_ + capacity, 1.0);
    walkTables(&rows_[midRow_ * capacity], -static_cast<std::ptrdiff_t>(capacity), midRow_, sums_,
               [=](std::size_t p, __m128d probability, __m128d steps, __m128d twiceSteps) {
                   const __m128d hets = _mm_sub_pd(midHets[p], twiceSteps);
                   const __m128d numerator = _mm_mul_pd(_mm_mul_pd(probability, hets), _mm_sub_pd(hets, one));
                   const __m128d denominator = _mm_mul_pd(_mm_mul_pd(four, _mm_add_pd(homrPlusOne[p], steps)),
                                                          _mm_add_pd(homcPlusOne[p], steps));
                   return _mm_div_pd(numerator, denominator);
               });
}

// Up, from the middle again: the probability of two heterozygotes more is
// p * 4 * homr * homc / ((hets + 2) * (hets + 1)); after k steps the counts
// are hets + 2k, homr - k and homc - k.
void HetProbabilityBatch::walkUp_() {
    const __m128d four = _mm_set1_pd(4.0);
    __m128d hetsPlusTwo[tablePairs], hetsPlusOne[tablePairs], homr[tablePairs], homc[tablePairs];
    for (std::size_t p = 0; p < tablePairs; ++p) {
        const Walk& low = walks_[2 * p];
        const Walk& high = walks_[2 * p + 1];
        hetsPlusTwo[p] = _mm_set_pd(high.midHets + 2.0, low.midHets + 2.0);
        hetsPlusOne[p] = _mm_set_pd(high.midHets + 1.0, low.midHets + 1.0);
        homr[p] = _mm_set_pd(high.midHomr, low.midHomr);
        homc[p] = _mm_set_pd(high.midHomc, low.midHomc);
    }
    walkTables(&rows_[midRow_ * capacity], static_cast<std::ptrdiff_t>(capacity), numRows_ - midRow_ - 1, sums_,
               [=](std::size_t p, __m128d probability, __m128d steps, __m128d twiceSteps) {
                   const __m128d numerator = _mm_mul_pd(
                       _mm_mul_pd(_mm_mul_pd(probability, four), _mm_sub_pd(homr[p], steps)),
                       _mm_sub_pd(homc[p], steps));
                   const __m128d denominator =
                       _mm_mul_pd(_mm_add_pd(hetsPlusTwo[p], twiceSteps), _mm_add_pd(hetsPlusOne[p], twiceSteps));
                   return _mm_div_pd(numerator, denominator);
               });
}

// Each entry divided by its table's sum.
void HetProbabilityBatch::normalise_() {
    __m128d sums[tablePairs];
    for (std::size_t p = 0; p < tablePairs; ++p) {
        sums[p] = _mm_loadu_pd(&sums_[2 * p]);
    }
    const double* const end = rows_.data() + numRows_ * capacity;
    for (double* row = rows_.data(); row != end; row += capacity) {
#pragma GCC unroll 8
        for (std::size_t p = 0; p < tablePairs; ++p) {
            _mm_storeu_pd(row + 2 * p, _mm_div_pd(_mm_loadu_pd(row + 2 * p), sums[p]));
        }
    }
}

const double* HetProbabilityBatch::entry_(std::size_t t, std::size_t k) const {
    return &rows_[(midRow_ - walks_[t].midEntry + k) * capacity + t];
}

// Every SNP sums the whole column of its table, in row order: the rows
// outside its table's entries hold 0, and a probability that is not counted
// adds +0; neither changes the sum.
void HetProbabilityBatch::pValues(const std::vector<Observed>& observed, std::vector<double>& out) const {
    out.resize(observed.size());
    for (std::size_t first = 0; first < observed.size(); first += 2 * snpPairs) {
        std::size_t column[2 * snpPairs];
        double bound[2 * snpPairs];
        for (std::size_t lane = 0; lane < 2 * snpPairs; ++lane) {
            const Observed& snp = observed[first + lane < observed.size() ? first + lane : first];
            column[lane] = snp.table;
            bound[lane] = *entry_(snp.table, snp.hets / 2);
        }
        __m128d bounds[snpPairs], sums[snpPairs];
        for (std::size_t p = 0; p < snpPairs; ++p) {
            bounds[p] = _mm_loadu_pd(&bound[2 * p]);
            sums[p] = _mm_setzero_pd();
        }
        const double* const end = rows_.data() + numRows_ * capacity;
        for (const double* row = rows_.data(); row != end; row += capacity) {
#pragma GCC unroll 4
            for (std::size_t p = 0; p < snpPairs; ++p) {
                const __m128d probability = _mm_loadh_pd(_mm_load_sd(row + column[2 * p]), row + column[2 * p + 1]);
                sums[p] = _mm_add_pd(sums[p], _mm_and_pd(_mm_cmple_pd(probability, bounds[p]), probability));
            }
        }
        double pValue[2 * snpPairs];
        for (std::size_t p = 0; p < snpPairs; ++p) {
            _mm_storeu_pd(&pValue[2 * p], sums[p]);
        }
        for (std::size_t lane = 0; lane < 2 * snpPairs && first + lane < observed.size(); ++lane) {
            out[first + lane] = std::min(pValue[lane], 1.0);
        }
    }
}

} // namespace Filter
} // namespace Gwas
