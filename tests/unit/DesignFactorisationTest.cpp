#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "NamedCase.h"
#include "analysis/scores/DesignFactorisation.h"
#include "analysis/scores/SingularValueDecomposition.h"

using Gwas::Vorq::DesignFactorisation;
using Gwas::Vorq::Matrix;
using Gwas::Vorq::Vector;

namespace {

typedef std::vector<Vector> Columns;

const double tolerance = 1e-13;

// Golub-Reinsch on the rows of the design itself, the reference.
struct RowDecomposition {
    Matrix u;
    Vector w;
    Matrix v;
};

RowDecomposition decomposeRows(const Columns& columns) {
    const std::size_t n = columns[0].size();
    const std::size_t p = columns.size();
    RowDecomposition d{Matrix(n, Vector(p)), Vector(p), Matrix(p, Vector(p))};
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t k = 0; k < p; ++k) {
            d.u[i][k] = columns[k][i];
        }
    }
    Gwas::Vorq::svdCmp(d.u, d.w, d.v, Gwas::Vorq::negligible);
    return d;
}

Vector sorted(Vector values) {
    std::sort(values.begin(), values.end());
    return values;
}

// The projection of y onto the columns of U whose value exceeds share of the
// largest.
Vector referenceProjection(const RowDecomposition& d, const Vector& y, double share) {
    const double largest = *std::max_element(d.w.begin(), d.w.end());
    Vector projected(y.size(), 0.0);
    for (std::size_t l = 0; l < d.w.size(); ++l) {
        if (!(d.w[l] > share * largest)) {
            continue;
        }
        double coordinate = 0.0;
        for (std::size_t i = 0; i < y.size(); ++i) {
            coordinate += d.u[i][l] * y[i];
        }
        for (std::size_t i = 0; i < y.size(); ++i) {
            projected[i] += d.u[i][l] * coordinate;
        }
    }
    return projected;
}

double largestMagnitude(const Vector& x) {
    double largest = 0.0;
    for (double value : x) {
        largest = std::max(largest, std::fabs(value));
    }
    return largest;
}

Vector randomVector(std::size_t n, std::mt19937& random) {
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    Vector x(n);
    for (double& value : x) {
        value = uniform(random);
    }
    return x;
}

// Columns of unit norm at most, as the scaled standardised design has them.
Columns randomColumns(std::size_t n, std::size_t p, std::mt19937& random) {
    Columns columns;
    for (std::size_t k = 0; k < p; ++k) {
        Vector column = randomVector(n, random);
        const double norm = std::sqrt(std::inner_product(column.begin(), column.end(), column.begin(), 0.0));
        for (double& value : column) {
            value /= norm;
        }
        columns.push_back(column);
    }
    return columns;
}

struct DesignCase : NamedCase {
    std::function<Columns(std::mt19937&)> columns;
};

const DesignCase designCases[] = {
    {{"Random"}, [](std::mt19937& random) { return randomColumns(200, 6, random); }},
    {{"AsManyRowsAsColumns"}, [](std::mt19937& random) { return randomColumns(5, 5, random); }},
    // Exactly collinear: every reflection after the repeat is made of
    // rounding noise, and must still leave the span as it was.
    {{"RepeatedColumnFirst"},
     [](std::mt19937& random) {
         Columns c = randomColumns(50, 4, random);
         c.insert(c.begin(), c[2]);
         return c;
     }},
    {{"SumOfColumnsInTheMiddle"},
     [](std::mt19937& random) {
         Columns c = randomColumns(50, 4, random);
         Vector sum(50);
         for (std::size_t i = 0; i < 50; ++i) {
             sum[i] = (c[0][i] + c[3][i]) / 2;
         }
         c.insert(c.begin() + 2, sum);
         return c;
     }},
    // A constant covariate, once centred, is a column of zeros: no reflection.
    {{"ZeroColumn"},
     [](std::mt19937& random) {
         Columns c = randomColumns(40, 3, random);
         c.insert(c.begin() + 1, Vector(40, 0.0));
         return c;
     }},
    // Nothing below the diagonal: the columns need no reflection either.
    {{"AlreadyTriangular"},
     [](std::mt19937&) {
         return Columns{{0.5, 0.0, 0.0, 0.0}, {-0.25, 0.75, 0.0, 0.0}, {0.125, 0.5, -0.5, 0.0}};
     }},
};

class DesignFactorisationCases : public testing::TestWithParam<DesignCase> {};

// The singular values are those of the design, and each right singular vector
// is mapped by the design to a vector of the length of its value.
TEST_P(DesignFactorisationCases, GivesTheDesignsSingularValuesAndRightVectors) {
    std::mt19937 random(11);
    const Columns columns = GetParam().columns(random);
    const std::size_t p = columns.size();
    const DesignFactorisation design(columns);
    const Vector expected = sorted(decomposeRows(columns).w);
    const Vector actual = sorted(design.singularValues());
    ASSERT_EQ(actual.size(), p);
    for (std::size_t l = 0; l < p; ++l) {
        EXPECT_NEAR(actual[l], expected[l], tolerance) << "value " << l;
    }
    const Matrix& v = design.rightSingularVectors();
    for (std::size_t l = 0; l < p; ++l) {
        for (std::size_t m = 0; m < p; ++m) {
            double dot = 0.0;
            for (std::size_t k = 0; k < p; ++k) {
                dot += v[k][l] * v[k][m];
            }
            EXPECT_NEAR(dot, l == m ? 1.0 : 0.0, tolerance) << "vectors " << l << " and " << m;
        }
        double squares = 0.0;
        for (std::size_t i = 0; i < columns[0].size(); ++i) {
            double image = 0.0;
            for (std::size_t k = 0; k < p; ++k) {
                image += columns[k][i] * v[k][l];
            }
            squares += image * image;
        }
        EXPECT_NEAR(std::sqrt(squares), design.singularValues()[l], tolerance) << "vector " << l;
    }
}

// The projection onto the kept left singular vectors is the one that the
// decomposition of the design itself gives, for every share of the largest
// value, however the trait lies.
TEST_P(DesignFactorisationCases, ProjectsOntoTheKeptLeftSingularVectors) {
    std::mt19937 random(12);
    const Columns columns = GetParam().columns(random);
    const DesignFactorisation design(columns);
    const RowDecomposition reference = decomposeRows(columns);
    Vector inSpan(columns[0].size(), 0.0);
    for (const Vector& column : columns) {
        for (std::size_t i = 0; i < column.size(); ++i) {
            inSpan[i] += 3 * column[i];
        }
    }
    const Vector traits[] = {randomVector(columns[0].size(), random), inSpan};
    for (const Vector& y : traits) {
        for (const double share : {1e-7, 0.5}) {
            SCOPED_TRACE("share " + std::to_string(share));
            const Vector expected = referenceProjection(reference, y, share);
            const Vector actual = design.projection(y, share);
            ASSERT_EQ(actual.size(), y.size());
            for (std::size_t i = 0; i < y.size(); ++i) {
                EXPECT_NEAR(actual[i], expected[i], tolerance * largestMagnitude(y)) << "row " << i;
            }
        }
    }
}

// The least-squares coefficients give that projection, and lie along the
// kept right singular vectors only (the solution of least norm).
TEST_P(DesignFactorisationCases, SolvesForTheCoefficientsOfTheProjection) {
    std::mt19937 random(13);
    const Columns columns = GetParam().columns(random);
    const std::size_t p = columns.size();
    const DesignFactorisation design(columns);
    const Vector y = randomVector(columns[0].size(), random);
    for (const double share : {1e-7, 0.5}) {
        SCOPED_TRACE("share " + std::to_string(share));
        const Vector b = design.leastSquares(y, share);
        ASSERT_EQ(b.size(), p);
        const Vector projected = design.projection(y, share);
        for (std::size_t i = 0; i < y.size(); ++i) {
            double fitted = 0.0;
            for (std::size_t k = 0; k < p; ++k) {
                fitted += columns[k][i] * b[k];
            }
            EXPECT_NEAR(fitted, projected[i], 1e-12 * largestMagnitude(y)) << "row " << i;
        }
        const double largest = *std::max_element(design.singularValues().begin(), design.singularValues().end());
        for (std::size_t l = 0; l < p; ++l) {
            if (design.singularValues()[l] > share * largest) {
                continue;
            }
            double along = 0.0;
            for (std::size_t k = 0; k < p; ++k) {
                along += design.rightSingularVectors()[k][l] * b[k];
            }
            EXPECT_NEAR(along, 0.0, 1e-12 * largestMagnitude(b)) << "dropped vector " << l;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Designs, DesignFactorisationCases, testing::ValuesIn(designCases), CaseName());

} // namespace
