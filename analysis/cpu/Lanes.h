#pragma once

#include <cmath>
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
