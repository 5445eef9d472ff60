#include "LaneTrainer.h"

#include <algorithm>
#include <cstring>

#include <immintrin.h>

namespace Gwas {
namespace Vorq {

namespace {

constexpr std::size_t lanes = LaneTrainer::maxGroup;
// Lane tables above this many floats are left to CombinationTrainer: they
// would no longer stay in cache.
constexpr std::size_t largestLaneTable = std::size_t{1} << 22;

// Where the codes of the 16 last SNPs (one to a lane) are found in the row
// of the subject at each position gathered by the bins. Each reads whole
// words that stay within the row, and returns lane k's code in its 32 bits.
//
// 16 consecutive SNPs: one 32-bit field of the 8 bytes at offset, shift bits
// in.
struct FieldCodes {
    const unsigned char* matrix;
    const std::uint64_t* rowOffsets;
    std::uint64_t offset;
    unsigned int shift;

    __attribute__((target("avx512f"), always_inline)) __m512i operator()(std::uint32_t j) const {
        const __m512i laneShifts = _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
        std::uint64_t word;
        std::memcpy(&word, matrix + rowOffsets[j] + offset, sizeof word);
        const __m512i field = _mm512_set1_epi32(static_cast<int>(static_cast<std::uint32_t>(word >> shift)));
        // The zero-masking shift: the plain one trips a false warning of the
        // compiler's own header.
        return _mm512_and_si512(_mm512_maskz_srlv_epi32(0xffff, field, laneShifts), _mm512_set1_epi32(3));
    }
};

// Any 16 SNPs: lane k's 4 bytes at offsets[k], shifts[k] bits in.
struct GatheredCodes {
    const unsigned char* matrix;
    const std::uint64_t* rowOffsets;
    std::int32_t offsets[lanes];
    std::uint32_t shifts[lanes];

    __attribute__((target("avx512f"), always_inline)) __m512i operator()(std::uint32_t j) const {
        // The masked gather from zeros, as with the shifts.
        const __m512i words = _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), 0xffff, _mm512_loadu_si512(offsets),
                                                          matrix + rowOffsets[j], 1);
        return _mm512_and_si512(_mm512_maskz_srlv_epi32(0xffff, words, _mm512_loadu_si512(shifts)),
                                _mm512_set1_epi32(3));
    }
};

// Rows of at most 8 bytes, read whole: lane k's code is shifts[k] bits in
// the low or (where high has bit k) the high 32 bits.
struct WholeRowCodes {
    const unsigned char* matrix;
    const std::uint64_t* rowOffsets;
    std::uint64_t rowBytes;
    std::uint32_t shifts[lanes];
    std::uint32_t high;

    __attribute__((target("avx512f"), always_inline)) __m512i operator()(std::uint32_t j) const {
        std::uint64_t row = 0;
        std::memcpy(&row, matrix + rowOffsets[j], rowBytes);
        const __m512i halves =
            _mm512_mask_blend_epi32(static_cast<__mmask16>(high), _mm512_set1_epi32(static_cast<int>(row & 0xffffffffu)),
                                    _mm512_set1_epi32(static_cast<int>(row >> 32)));
        return _mm512_and_si512(_mm512_maskz_srlv_epi32(0xffff, halves, _mm512_loadu_si512(shifts)),
                                _mm512_set1_epi32(3));
    }
};

// Each bin's scores added in position order to the cell of its prefix and
// each active lane's last code (0, 1 or 2); a missing last code adds
// nowhere, as it reaches only spare cells in a table of one combination.
template <class Codes>
__attribute__((target("avx512f"))) void addScoresByBin(const PrefixBins& bins, const Codes& codesAt,
                                                        std::uint32_t activeLanes, std::uint32_t lastWeight,
                                                        float* sums) {
    const float* scores = bins.scores();
    const __mmask16 active = static_cast<__mmask16>(activeLanes);
    const __m512i one = _mm512_set1_epi32(1);
    const __m512i two = _mm512_set1_epi32(2);
    for (const PrefixBins::Bin& bin : bins.bins()) {
        __m512 sum0 = _mm512_setzero_ps();
        __m512 sum1 = _mm512_setzero_ps();
        __m512 sum2 = _mm512_setzero_ps();
        for (std::uint32_t j = bin.begin; j < bin.end; ++j) {
            const __m512i codes = codesAt(j);
            const __m512 score = _mm512_set1_ps(scores[j]);
            sum0 = _mm512_mask_add_ps(sum0, active & _mm512_testn_epi32_mask(codes, codes), sum0, score);
            sum1 = _mm512_mask_add_ps(sum1, active & _mm512_cmpeq_epi32_mask(codes, one), sum1, score);
            sum2 = _mm512_mask_add_ps(sum2, active & _mm512_cmpeq_epi32_mask(codes, two), sum2, score);
        }
        float* cell = sums + lanes * bin.prefix;
        _mm512_storeu_ps(cell, sum0);
        _mm512_storeu_ps(cell + lanes * lastWeight, sum1);
        _mm512_storeu_ps(cell + 2 * lanes * lastWeight, sum2);
    }
}

// The sums of each of the cells and each side over the partitions, in
// partition order from 0.0f; totals holds 16 lanes per cell and side.
__attribute__((target("avx512f"))) void sumOverPartitions(const CellSums& layout, std::uint32_t numPartitions,
                                                           const std::vector<std::uint32_t>& cells,
                                                           const float* sums, float* totals) {
    for (const std::uint32_t c : cells) {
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
// the cell labels classify correctly, summed over the cells in order. Only
// the given cells (in increasing order) hold mass: any other would add
// +0.0f, which leaves a value unchanged as no value is ever -0.0f, and
// would not consult the ratio. Returns the lanes whose labels consult it.
__attribute__((target("avx512f"))) std::uint32_t labelLanes(const CellSums& layout, std::uint32_t numPartitions,
                                                             const std::vector<std::uint32_t>& cells,
                                                             const float* sums, const float* totals, float ratio,
                                                             float* values) {
    const __m512 bound = _mm512_set1_ps(noNegativeMassBound);
    const __m512 minusOne = _mm512_set1_ps(-1.0f);
    const __m512 r = _mm512_set1_ps(ratio);
    const __m512i signBit = _mm512_set1_epi32(INT32_MIN);
    __mmask16 consulting = 0;
    for (std::uint32_t p = 0; p < numPartitions; ++p) {
        __m512 value = _mm512_setzero_ps();
        for (const std::uint32_t c : cells) {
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

// The floats of one combination's genotype cells, sized without allocating a
// layout: the tables of high dimensions would not fit in memory.
std::uint64_t cellTableFloats(std::uint32_t numPartitions, std::uint32_t dim) {
    return std::uint64_t{CellSums::numCells(dim)} * 2 * CellSums::rowLength(numPartitions);
}

} // namespace

bool LaneTrainer::usable(std::uint32_t numPartitions, std::uint32_t dim) {
    return __builtin_cpu_supports("avx512f") && cellTableFloats(numPartitions, dim) * lanes <= largestLaneTable;
}

bool LaneTrainer::pays(std::uint32_t numSnps, std::uint32_t numSubjects, std::uint32_t numPartitions,
                       std::uint32_t dim) {
    const std::uint64_t combinationsPerPrefix = numSnps >= dim ? (numSnps - dim + 1) / dim : 0;
    return combinationsPerPrefix >= 8 || cellTableFloats(numPartitions, dim) >= 2 * std::uint64_t{numSubjects};
}

LaneTrainer::LaneTrainer(const ComputeCoreData& data, std::uint32_t numPartitions, std::uint32_t dim)
    : genotype_(*data.genotype, data.shuffleMap, data.numSubjects()), dim_(dim), numPartitions_(numPartitions),
      numPositions_(data.numSubjects()), scores_(data.reorderedScores()), layout_(numPartitions, dim),
      cells_(genotype_, dim, layout_, trainingPositionBases(scores_.get(), numPositions_, numPartitions, layout_)),
      lastWeight_(CellSums::numCells(dim - 1) * layout_.cellStride()), bins_(lastWeight_), ratio_(*data.score),
      labelled_(false), consultingLanes_(0),
      cellTouched_(layout_.numCells()), sums_(layout_.numCells() * layout_.cellStride() * lanes),
      totals_(2 * layout_.numCells() * lanes),
      laneValues_(numPartitions * lanes), values_(numPartitions) {}

void LaneTrainer::sumScores(const std::uint32_t* combinations, std::size_t count) {
    if (cells_.preparePrefix(combinations)) {
        gatherBins_();
    }
    std::uint32_t lastSnps[lanes] = {};
    for (std::size_t k = 0; k < count; ++k) {
        lastSnps[k] = combinations[k * dim_ + dim_ - 1];
    }
    addScores_(lastSnps, count);
    labelled_ = false;
}

// Words are read at offsets moved back where they would pass the row's end.
void LaneTrainer::addScores_(const std::uint32_t* lastSnps, std::size_t count) {
    const unsigned char* matrix = genotype_.matrix();
    const std::uint64_t rowBytes = genotype_.bytesPerSubject();
    const std::uint32_t active = (1u << count) - 1;
    const bool consecutive = std::equal(lastSnps + 1, lastSnps + count, lastSnps,
                                        [](std::uint32_t snp, std::uint32_t previous) { return snp == previous + 1; });
    if (rowBytes <= 8) {
        WholeRowCodes codes{matrix, rowOffsets_.data(), rowBytes, {}, 0};
        for (std::size_t k = 0; k < count; ++k) {
            codes.shifts[k] = 2 * lastSnps[k] % 32;
            codes.high |= (lastSnps[k] >= 16 ? 1u : 0u) << k;
        }
        addScoresByBin(bins_, codes, active, lastWeight_, sums_.data());
    } else if (consecutive) {
        const std::uint64_t offset = std::min<std::uint64_t>(lastSnps[0] / 4, rowBytes - 8);
        const FieldCodes codes{matrix, rowOffsets_.data(), offset,
                               static_cast<unsigned int>(2 * lastSnps[0] - 8 * offset)};
        addScoresByBin(bins_, codes, active, lastWeight_, sums_.data());
    } else {
        GatheredCodes codes{matrix, rowOffsets_.data(), {}, {}};
        for (std::size_t k = 0; k < count; ++k) {
            const std::uint64_t offset = std::min<std::uint64_t>(lastSnps[k] / 4, rowBytes - 4);
            codes.offsets[k] = static_cast<std::int32_t>(offset);
            codes.shifts[k] = static_cast<std::uint32_t>(2 * lastSnps[k] - 8 * offset);
        }
        addScoresByBin(bins_, codes, active, lastWeight_, sums_.data());
    }
}

// The cells of the last prefix's bins are cleared, since the new bins may
// not write them; the new ones are listed in increasing order.
void LaneTrainer::gatherBins_() {
    const std::size_t cellFloats = layout_.cellStride() * lanes;
    for (const std::uint32_t c : touchedCells_) {
        std::fill_n(&sums_[c * cellFloats], cellFloats, 0.0f);
    }
    bins_.gather(cells_.prefix(), scores_.get(), numPositions_);
    rowOffsets_.resize(bins_.numGathered());
    for (std::size_t j = 0; j < rowOffsets_.size(); ++j) {
        rowOffsets_[j] = genotype_.rowOffset(bins_.positions()[j]);
    }
    touchedCells_.clear();
    const std::uint32_t prefixCells = lastWeight_ / layout_.cellStride();
    for (const PrefixBins::Bin& bin : bins_.bins()) {
        const std::uint32_t prefixCell = bin.prefix / layout_.cellStride();
        for (std::uint32_t code = 0; code < 3; ++code) {
            const std::uint32_t c = prefixCell + code * prefixCells;
            if (!cellTouched_[c]) {
                cellTouched_[c] = true;
                touchedCells_.push_back(c);
            }
        }
    }
    std::sort(touchedCells_.begin(), touchedCells_.end());
    for (const std::uint32_t c : touchedCells_) {
        cellTouched_[c] = false;
    }
}

void LaneTrainer::label_(float ratio) {
    sumOverPartitions(layout_, numPartitions_, touchedCells_, sums_.data(), totals_.data());
    consultingLanes_ =
        labelLanes(layout_, numPartitions_, touchedCells_, sums_.data(), totals_.data(), ratio, laneValues_.data());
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
