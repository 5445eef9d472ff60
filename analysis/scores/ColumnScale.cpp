#include "ColumnScale.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Gwas {
namespace Vorq {

namespace {

// The middle value (the upper one of two).
double median(Vector& values) {
    const std::size_t half = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + half, values.end());
    return values[half];
}

// The smallest of the values that is above the bound (the values are not all
// at or below it).
double smallestAbove(const Vector& values, double bound) {
    double smallest = std::numeric_limits<double>::infinity();
    for (double v : values) {
        if (v > bound && v < smallest) {
            smallest = v;
        }
    }
    return smallest;
}

} // namespace

ColumnScale meanScale(const Vector& values) {
    double sum = 0.0;
    for (double v : values) {
        sum += v;
    }
    const double mean = sum / values.size();
    double sumOfSquares = 0.0;
    for (double v : values) {
        const double centred = v - mean;
        sumOfSquares += centred * centred;
    }
    const double spread = std::sqrt(sumOfSquares / values.size());
    return {mean, spread == 0.0 ? 1.0 : spread};
}

ColumnScale bulkScale(Vector values) {
    ColumnScale scale;
    scale.centre = median(values);
    for (double& v : values) {
        v = std::fabs(v - scale.centre);
    }
    scale.spread = median(values);
    if (scale.spread == 0.0) {
        scale.spread = smallestAbove(values, 0.0);
    }
    return scale;
}

} // namespace Vorq
} // namespace Gwas
