#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

namespace Gwas {
namespace Vorq {

// Four single-precision values worked on together: every operation is the
// IEEE single-precision step of each lane, as the scalar code would take it,
// so results are bit for bit those of one lane at a time.
typedef float Lanes __attribute__((vector_size(16)));
// Per lane all ones where a comparison holds, zero elsewhere.
typedef std::int32_t LaneMask __attribute__((vector_size(16)));

inline Lanes loadLanes(const float* from) {
    Lanes lanes;
    std::memcpy(&lanes, from, sizeof lanes);
    return lanes;
}

inline void storeLanes(float* to, Lanes lanes) {
    std::memcpy(to, &lanes, sizeof lanes);
}

inline Lanes broadcast(float value) {
    return Lanes{value, value, value, value};
}

// The four lanes of four rows, each row stride floats after the one before,
// as four columns: columns[j] holds lane j of every row, row by row.
inline void loadColumns(const float* rows, std::size_t stride, Lanes (&columns)[4]) {
    typedef std::int32_t Order __attribute__((vector_size(16)));
    const Lanes r0 = loadLanes(rows), r1 = loadLanes(rows + stride);
    const Lanes r2 = loadLanes(rows + 2 * stride), r3 = loadLanes(rows + 3 * stride);
    const Lanes lows01 = __builtin_shuffle(r0, r1, Order{0, 4, 1, 5});
    const Lanes lows23 = __builtin_shuffle(r2, r3, Order{0, 4, 1, 5});
    const Lanes highs01 = __builtin_shuffle(r0, r1, Order{2, 6, 3, 7});
    const Lanes highs23 = __builtin_shuffle(r2, r3, Order{2, 6, 3, 7});
    columns[0] = __builtin_shuffle(lows01, lows23, Order{0, 1, 4, 5});
    columns[1] = __builtin_shuffle(lows01, lows23, Order{2, 3, 6, 7});
    columns[2] = __builtin_shuffle(highs01, highs23, Order{0, 1, 4, 5});
    columns[3] = __builtin_shuffle(highs01, highs23, Order{2, 3, 6, 7});
}

// condition ? ifTrue : ifFalse in each lane, by bit mask.
inline Lanes select(LaneMask condition, Lanes ifTrue, Lanes ifFalse) {
    return (Lanes)((condition & (LaneMask)ifTrue) | (~condition & (LaneMask)ifFalse));
}

// For every float x, x > bound (compared in double precision) exactly when
// x > largestFloatNotAbove(bound) in single precision: every float above
// the returned one is above the bound.
inline float largestFloatNotAbove(double bound) {
    const float nearest = static_cast<float>(bound);
    return static_cast<double>(nearest) > bound ? std::nextafter(nearest, -std::numeric_limits<float>::infinity())
                                                : nearest;
}

} // namespace Vorq
} // namespace Gwas
