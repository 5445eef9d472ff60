#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "NamedCase.h"
#include "analysis/scores/SingularValueDecomposition.h"

using Gwas::Vorq::Matrix;
using Gwas::Vorq::negligible;
using Gwas::Vorq::svdCmp;
using Gwas::Vorq::Vector;

namespace {

struct Decomposition {
    Matrix u;
    Vector w;
    Matrix v;
};

Decomposition decompose(const Matrix& a, unsigned int maxSweeps = Gwas::Vorq::maxSvdSweeps) {
    const std::size_t n = a[0].size();
    Decomposition d{a, Vector(n), Matrix(n, Vector(n))};
    svdCmp(d.u, d.w, d.v, negligible, maxSweeps);
    return d;
}

double largestMagnitude(const Matrix& a) {
    double largest = 0.0;
    for (const Vector& row : a) {
        for (double x : row) {
            largest = std::max(largest, std::fabs(x));
        }
    }
    return largest;
}

Matrix product(const Matrix& a, const Matrix& b) {
    Matrix c(a.size(), Vector(b[0].size(), 0.0));
    for (std::size_t i = 0; i < a.size(); ++i) {
        for (std::size_t j = 0; j < b[0].size(); ++j) {
            for (std::size_t k = 0; k < b.size(); ++k) {
                c[i][j] += a[i][k] * b[k][j];
            }
        }
    }
    return c;
}

Matrix transposed(const Matrix& a) {
    Matrix t(a[0].size(), Vector(a.size()));
    for (std::size_t i = 0; i < a.size(); ++i) {
        for (std::size_t j = 0; j < a[0].size(); ++j) {
            t[j][i] = a[i][j];
        }
    }
    return t;
}

// U diag(w) V^T.
Matrix recompose(const Decomposition& d) {
    Matrix scaled = d.u;
    for (Vector& row : scaled) {
        for (std::size_t j = 0; j < row.size(); ++j) {
            row[j] *= d.w[j];
        }
    }
    return product(scaled, transposed(d.v));
}

// The largest entry of a - b relative to the largest entry of a.
double relativeDifference(const Matrix& a, const Matrix& b) {
    double largest = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        for (std::size_t j = 0; j < a[0].size(); ++j) {
            largest = std::max(largest, std::fabs(a[i][j] - b[i][j]));
        }
    }
    return largest / largestMagnitude(a);
}

Matrix identity(std::size_t n) {
    Matrix m(n, Vector(n, 0.0));
    for (std::size_t i = 0; i < n; ++i) {
        m[i][i] = 1.0;
    }
    return m;
}

struct SvdCase : NamedCase {
    Matrix a;
    // In decreasing order; a value below the threshold counts as 0.
    Vector singularValues;
};

const double relativeTolerance = 1e-13;

// A scaled design of an intercept and a covariate that nearly repeats it:
// the columns u and u + d v, with u and v orthonormal, have singular values
// whose product is d and whose squares sum to 2 + d^2.
const double nearlyCollinearStep = std::ldexp(1.0, -24);
const Matrix nearlyCollinearDesign = {{0.5, 0.5 + nearlyCollinearStep / 2},
                                      {0.5, 0.5 - nearlyCollinearStep / 2},
                                      {0.5, 0.5 + nearlyCollinearStep / 2},
                                      {0.5, 0.5 - nearlyCollinearStep / 2}};

double largerNearlyCollinearValue() {
    const double d2 = nearlyCollinearStep * nearlyCollinearStep;
    return std::sqrt((2 + d2 + std::sqrt((2 + d2) * (2 + d2) - 4 * d2)) / 2);
}

// The singular values of the upper triangular 2 x 2 matrix {{a, b}, {0, c}}:
// their product is ac and the sum of their squares a^2 + b^2 + c^2.
Vector triangularValues(double a, double b, double c) {
    const double sumOfSquares = a * a + b * b + c * c;
    const double larger = std::sqrt((sumOfSquares + std::sqrt(sumOfSquares * sumOfSquares - 4 * a * a * c * c)) / 2);
    return {larger, a * c / larger};
}

const Vector smallCoupledValues = triangularValues(1e-7, 1e-9, 5e-8);

const SvdCase svdCases[] = {
    {{"Diagonal"}, {{1, 0, 0}, {0, 3, 0}, {0, 0, 2}}, {3, 2, 1}},
    // Symmetric positive definite: the singular values are the eigenvalues
    // 2 + sqrt(2), 2 and 2 - sqrt(2).
    {{"Tridiagonal"}, {{2, 1, 0}, {1, 2, 1}, {0, 1, 2}}, {2 + std::sqrt(2.0), 2, 2 - std::sqrt(2.0)}},
    // The second row is twice the first, the third column the sum of the
    // first two: rank 2. A^T A has trace 72 and principal 2 x 2 minors
    // summing to 60, so the squares of the other two are 36 +- sqrt(1236).
    {{"RankDeficient"},
     {{1, 2, 3}, {2, 4, 6}, {1, 0, 1}},
     {std::sqrt(36 + std::sqrt(1236.0)), std::sqrt(36 - std::sqrt(1236.0)), 0}},
    {{"NearlyCollinearDesign"},
     nearlyCollinearDesign,
     {largerNearlyCollinearValue(), nearlyCollinearStep / largerNearlyCollinearValue()}},
    // Two small singular values of a scaled design, coupled by an entry far
    // below them and far above rounding: taking that entry for zero would
    // move them by 7e-12.
    {{"SmallCoupledValues"},
     {{1, 0, 0}, {0, 1e-7, 1e-9}, {0, 0, 5e-8}, {0, 0, 0}},
     {1, smallCoupledValues[0], smallCoupledValues[1]}},
    // A column that repeats the first but for rounding noise, as an exactly
    // collinear covariate leaves it, then a column that counts. Once the
    // first is reflected away, the noise has a sum of magnitudes above the
    // threshold and a length below it; U must take every reflection applied
    // to the matrix, or it no longer spans it.
    {{"RoundingNoiseColumnBeforeOthers"},
     {{1, 1, 0},
      {0, 2e-16, 0.5},
      {0, 2e-16, -0.5},
      {0, -2e-16, 0.25},
      {0, 2e-16, 0.5},
      {0, 2e-16, -0.25},
      {0, -2e-16, 0.5},
      {0, 2e-16, 0.125},
      {0, 2e-16, 0.5},
      {0, 2e-16, -0.5}},
     {}},
    {{"Tall"}, {{3, 0}, {0, 4}, {0, 0}, {0, 0}}, {4, 3}},
    {{"Zero"}, {{0, 0}, {0, 0}}, {0, 0}},
};

class SingularValueDecomposition : public testing::TestWithParam<SvdCase> {};

TEST_P(SingularValueDecomposition, RecomposesTheMatrixWithOrthonormalFactors) {
    const SvdCase& c = GetParam();
    const Decomposition d = decompose(c.a);
    if (largestMagnitude(c.a) > 0.0) {
        EXPECT_LE(relativeDifference(c.a, recompose(d)), relativeTolerance);
    }
    EXPECT_LE(relativeDifference(identity(d.v.size()), product(transposed(d.v), d.v)), relativeTolerance);
    const double largest = *std::max_element(d.w.begin(), d.w.end());
    for (std::size_t j = 0; j < d.w.size(); ++j) {
        EXPECT_GE(d.w[j], 0.0) << "value " << j;
        // A column of U that belongs to a vanishing value carries nothing.
        if (d.w[j] > negligible * largest) {
            double norm = 0.0;
            for (const Vector& row : d.u) {
                norm += row[j] * row[j];
            }
            EXPECT_NEAR(norm, 1.0, relativeTolerance) << "column " << j;
        }
    }
}

TEST_P(SingularValueDecomposition, FindsTheSingularValues) {
    const SvdCase& c = GetParam();
    if (c.singularValues.empty()) {
        return;
    }
    Vector w = decompose(c.a).w;
    std::sort(w.begin(), w.end(), std::greater<double>());
    for (std::size_t j = 0; j < w.size(); ++j) {
        EXPECT_NEAR(w[j], c.singularValues[j], relativeTolerance * std::max(1.0, c.singularValues[0])) << "value " << j;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SingularValueDecomposition, testing::ValuesIn(svdCases), CaseName());

TEST(SingularValueDecompositionSweeps, AValueNotSettledWithinTheCapIsKeptAsReached) {
    const Matrix a = {{2, 1, 0}, {1, 2, 1}, {0, 1, 2}};
    const Decomposition settled = decompose(a);
    const Decomposition capped = decompose(a, 1);
    EXPECT_NE(capped.w, settled.w);
    for (double value : capped.w) {
        EXPECT_TRUE(std::isfinite(value));
    }
}

TEST(SingularValueDecompositionSweeps, TheCapCutsNoDecompositionThatSettles) {
    const Decomposition settled = decompose(nearlyCollinearDesign);
    const Decomposition unlimited = decompose(nearlyCollinearDesign, 1000000);
    EXPECT_EQ(settled.w, unlimited.w);
    EXPECT_EQ(settled.u, unlimited.u);
    EXPECT_EQ(settled.v, unlimited.v);
}

} // namespace
