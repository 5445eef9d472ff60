#include "LaneTrainer.h"

#include <algorithm>

#include <immintrin.h>

namespace Gwas {
namespace Vorq {

namespace {

constexpr std::size_t lanes = LaneTrainer::maxGroup;
// Lane tables above this many floats are left to CombinationTrainer: they
// would no longer stay in cache.
constexpr std::size_t largestLaneTable = std::size_t{1} << 22;

// Byte m of x[r] to byte r of x[m], for 16 x 16 bytes: unpacking pairs of
// bytes, words, double words and quad words in turn.
__attribute__((target("avx512f"), always_inline)) inline void transposeSixteen(__m128i (&x)[lanes]) {
    __m128i t[lanes];
    for (std::size_t i = 0; i < 8; ++i) {
        t[i] = _mm_unpacklo_epi8(x[2 * i], x[2 * i + 1]);
        t[8 + i] = _mm_unpackhi_epi8(x[2 * i], x[2 * i + 1]);
    }
    __m128i u[lanes];
    for (std::size_t half = 0; half < 2; ++half) {
        for (std::size_t i = 0; i < 4; ++i) {
            u[8 * half + i] = _mm_unpacklo_epi16(t[8 * half + 2 * i], t[8 * half + 2 * i + 1]);
            u[8 * half + 4 + i] = _mm_unpackhi_epi16(t[8 * half + 2 * i], t[8 * half + 2 * i + 1]);
        }
    }
    // u[4q + i] holds bytes 4q to 4q + 3 of x[4i] to x[4i + 3].
    for (std::size_t q = 0; q < 4; ++q) {
        const __m128i lows01 = _mm_unpacklo_epi32(u[4 * q], u[4 * q + 1]);
        const __m128i highs01 = _mm_unpackhi_epi32(u[4 * q], u[4 * q + 1]);
        const __m128i lows23 = _mm_unpacklo_epi32(u[4 * q + 2], u[4 * q + 3]);
        const __m128i highs23 = _mm_unpackhi_epi32(u[4 * q + 2], u[4 * q + 3]);
        x[4 * q] = _mm_unpacklo_epi64(lows01, lows23);
        x[4 * q + 1] = _mm_unpackhi_epi64(lows01, lows23);
        x[4 * q + 2] = _mm_unpacklo_epi64(highs01, highs23);
        x[4 * q + 3] = _mm_unpackhi_epi64(highs01, highs23);
    }
}

// The codes of 16 SNPs (SubjectOrderedGenotype::packedCodes), 16 to a
// position: out[16 i + k] is the code of snps[k] at position i. One group's
// 16 bytes of each SNP, turned, give per byte m the four positions m, m + 16,
// m + 32 and m + 48 of all 16 SNPs.
__attribute__((target("avx512f"))) void codesByPosition(const std::uint8_t* const* snps, std::size_t numGroups,
                                                         std::uint8_t* out) {
    constexpr std::size_t groupBytes = SubjectOrderedGenotype::groupBytes;
    const __m128i mask = _mm_set1_epi8(3);
    for (std::size_t group = 0; group < numGroups; ++group) {
        __m128i x[lanes];
        for (std::size_t k = 0; k < lanes; ++k) {
            x[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(snps[k] + group * groupBytes));
        }
        transposeSixteen(x);
        std::uint8_t* positions = out + group * SubjectOrderedGenotype::groupPositions * lanes;
        for (std::size_t m = 0; m < groupBytes; ++m) {
            for (int j = 0; j < 4; ++j) {
                // Shifted as 16-bit lanes: the mask then drops what came
                // from the neighbouring byte.
                const __m128i codes = _mm_and_si128(_mm_srli_epi16(x[m], 2 * j), mask);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(positions + (groupBytes * j + m) * lanes), codes);
            }
        }
    }
}

// Each bin's scores added in position order to the cell of its prefix and
// each lane's last code (0, 1 or 2); a missing last code adds nowhere, as it
// reaches only spare cells in a table of one combination.
__attribute__((target("avx512f"))) void addScoresByBin(const PrefixBins& bins, const std::uint8_t* codesByPosition,
                                                        std::uint32_t lastWeight, float* sums) {
    const std::uint32_t* positions = bins.positions();
    const float* scores = bins.scores();
    const __m512i one = _mm512_set1_epi32(1);
    const __m512i two = _mm512_set1_epi32(2);
    for (const PrefixBins::Bin& bin : bins.bins()) {
        __m512 sum0 = _mm512_setzero_ps();
        __m512 sum1 = _mm512_setzero_ps();
        __m512 sum2 = _mm512_setzero_ps();
        for (std::uint32_t j = bin.begin; j < bin.end; ++j) {
            // The zero-masking form: the plain one trips a false warning
            // of the compiler's own header.
            const __m512i codes = _mm512_maskz_cvtepu8_epi32(
                0xffff, _mm_loadu_si128(reinterpret_cast<const __m128i*>(codesByPosition + lanes * positions[j])));
            const __m512 score = _mm512_set1_ps(scores[j]);
            sum0 = _mm512_mask_add_ps(sum0, _mm512_testn_epi32_mask(codes, codes), sum0, score);
            sum1 = _mm512_mask_add_ps(sum1, _mm512_cmpeq_epi32_mask(codes, one), sum1, score);
            sum2 = _mm512_mask_add_ps(sum2, _mm512_cmpeq_epi32_mask(codes, two), sum2, score);
        }
        float* cell = sums + lanes * bin.prefix;
        _mm512_storeu_ps(cell, sum0);
        _mm512_storeu_ps(cell + lanes * lastWeight, sum1);
        _mm512_storeu_ps(cell + 2 * lanes * lastWeight, sum2);
    }
}

// The sums of each cell and side over the partitions, in partition order
// from 0.0f; totals holds 16 lanes per cell and side.
__attribute__((target("avx512f"))) void sumOverPartitions(const CellSums& layout, std::uint32_t numPartitions,
                                                           const float* sums, float* totals) {
    for (std::size_t c = 0; c < layout.numCells(); ++c) {
        for (unsigned int side = 0; side < 2; ++side) {
            __m512 total = _mm512_setzero_ps();
            for (std::uint32_t p = 0; p < numPartitions; ++p) {
                const std::size_t index = layout.rowStart(p, side != 0) + c * layout.cellStride();
                total = _mm512_add_ps(total, _mm512_loadu_ps(sums + lanes * index));
            }
            _mm512_storeu_ps(totals + lanes * (2 * c + side), total);
        }
    }
}

// CellSums::trainingValues for 16 lanes: per training set, the mass that
// the cell labels classify correctly, summed over the cells in order.
// Returns the lanes whose labels consult the ratio.
__attribute__((target("avx512f"))) std::uint32_t labelLanes(const CellSums& layout, std::uint32_t numPartitions,
                                                             const float* sums, const float* totals, float ratio,
                                                             float* values) {
    const __m512 bound = _mm512_set1_ps(noNegativeMassBound);
    const __m512 minusOne = _mm512_set1_ps(-1.0f);
    const __m512 r = _mm512_set1_ps(ratio);
    const __m512i signBit = _mm512_set1_epi32(INT32_MIN);
    __mmask16 consulting = 0;
    for (std::uint32_t p = 0; p < numPartitions; ++p) {
        __m512 value = _mm512_setzero_ps();
        for (std::size_t c = 0; c < layout.numCells(); ++c) {
            const float* cases = sums + lanes * (layout.rowStart(p, false) + c * layout.cellStride());
            const float* ctrls = sums + lanes * (layout.rowStart(p, true) + c * layout.cellStride());
            const __m512 trainCase = _mm512_sub_ps(_mm512_loadu_ps(totals + lanes * 2 * c), _mm512_loadu_ps(cases));
            const __m512 trainCtrl =
                _mm512_sub_ps(_mm512_loadu_ps(totals + lanes * (2 * c + 1)), _mm512_loadu_ps(ctrls));
            const __mmask16 noNegativeMass = _mm512_cmp_ps_mask(trainCtrl, bound, _CMP_GT_OQ);
            const __m512 divisor = _mm512_mask_blend_ps(noNegativeMass, trainCtrl, minusOne);
            const __mmask16 highRisk =
                noNegativeMass | _mm512_cmp_ps_mask(r, _mm512_div_ps(trainCase, divisor), _CMP_GE_OQ);
            const __m512 negatedCtrl =
                _mm512_castsi512_ps(_mm512_xor_si512(_mm512_castps_si512(trainCtrl), signBit));
            value = _mm512_add_ps(value, _mm512_mask_blend_ps(highRisk, negatedCtrl, trainCase));
            consulting |= static_cast<__mmask16>(~noNegativeMass);
        }
        _mm512_storeu_ps(values + lanes * p, value);
    }
    return consulting;
}

} // namespace

bool LaneTrainer::usable(std::uint32_t numPartitions, std::uint32_t dim) {
    const CellSums layout(numPartitions, dim);
    return __builtin_cpu_supports("avx512f") && layout.numCells() * layout.cellStride() * lanes <= largestLaneTable;
}

LaneTrainer::LaneTrainer(const ComputeCoreData& data, const SubjectOrderedGenotype& genotype,
                         std::uint32_t numPartitions, std::uint32_t dim)
    : genotype_(genotype), dim_(dim), numPartitions_(numPartitions), numPositions_(data.numSubjects()),
      paddedPositions_(genotype.paddedPositions()), scores_(data.reorderedScores()), layout_(numPartitions, dim),
      cells_(genotype, dim, layout_, trainingPositionBases(scores_.get(), numPositions_, numPartitions, layout_)),
      lastWeight_(CellSums::numCells(dim - 1) * layout_.cellStride()), bins_(lastWeight_), ratio_(*data.score),
      count_(0), labelled_(false), consultingLanes_(0), missingCodes_(paddedPositions_ / 4, std::uint8_t{0xff}),
      codesByPosition_(lanes * paddedPositions_), sums_(layout_.numCells() * layout_.cellStride() * lanes),
      totals_(2 * layout_.numCells() * lanes), laneValues_(numPartitions * lanes), values_(numPartitions) {}

void LaneTrainer::sumScores(const std::uint32_t* combinations, std::size_t count) {
    if (cells_.preparePrefix(combinations)) {
        bins_.gather(cells_.prefix(), scores_.get(), numPositions_);
        // The same bins write the same cells for every group of a prefix;
        // the cells no bin reaches must read 0.
        std::fill(sums_.begin(), sums_.end(), 0.0f);
    }
    // Spare lanes read the missing code everywhere: they add nothing.
    const std::uint8_t* snps[lanes];
    for (std::size_t k = 0; k < lanes; ++k) {
        snps[k] = k < count ? genotype_.packedCodes(combinations[k * dim_ + dim_ - 1]) : missingCodes_.data();
    }
    codesByPosition(snps, paddedPositions_ / SubjectOrderedGenotype::groupPositions, codesByPosition_.data());
    addScoresByBin(bins_, codesByPosition_.data(), lastWeight_, sums_.data());
    count_ = count;
    labelled_ = false;
}

void LaneTrainer::label_(float ratio) {
    sumOverPartitions(layout_, numPartitions_, sums_.data(), totals_.data());
    consultingLanes_ = labelLanes(layout_, numPartitions_, sums_.data(), totals_.data(), ratio, laneValues_.data());
}

const float* LaneTrainer::trainingValues(std::size_t k) {
    if (!labelled_) {
        label_(ratio_.known() ? ratio_.value() : 0.0f);
        labelled_ = true;
    }
    if (!ratio_.known() && (consultingLanes_ >> k & 1) != 0) {
        label_(ratio_.value());
    }
    for (std::uint32_t p = 0; p < numPartitions_; ++p) {
        values_[p] = laneValues_[lanes * p + k];
    }
    return values_.data();
}

} // namespace Vorq
} // namespace Gwas
