#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "NamedCase.h"
#include "ScoreTestData.h"
#include "analysis/scores/LinearRegression.h"

using Gwas::Vorq::calcLinearScores;

namespace {

typedef std::vector<float> Column;
typedef std::vector<long double> ExactColumn;

ExactColumn widened(const Column& column) {
    return ExactColumn(column.begin(), column.end());
}

// The least-squares residual of y on the span of the intercept and the given
// columns, by modified Gram-Schmidt in long double, each new direction
// orthogonalised twice; a column that the ones before it span (nothing of it
// left but rounding) adds no direction.
std::vector<long double> residualOntoSpan(const ExactColumn& y, const std::vector<ExactColumn>& basis) {
    const std::size_t n = y.size();
    std::vector<std::vector<long double>> directions;
    std::vector<long double> residual(y);
    std::vector<ExactColumn> columns = {ExactColumn(n, 1.0L)};
    columns.insert(columns.end(), basis.begin(), basis.end());
    for (const ExactColumn& column : columns) {
        std::vector<long double> q(column);
        for (int pass = 0; pass < 2; ++pass) {
            for (const auto& d : directions) {
                long double dot = 0;
                for (std::size_t i = 0; i < n; ++i) {
                    dot += d[i] * q[i];
                }
                for (std::size_t i = 0; i < n; ++i) {
                    q[i] -= dot * d[i];
                }
            }
        }
        long double norm = 0;
        long double columnNorm = 0;
        for (std::size_t i = 0; i < n; ++i) {
            norm += q[i] * q[i];
            columnNorm += column[i] * column[i];
        }
        norm = std::sqrt(norm);
        if (norm <= 1e-15L * std::sqrt(columnNorm)) {
            continue;
        }
        for (long double& x : q) {
            x /= norm;
        }
        long double dot = 0;
        for (std::size_t i = 0; i < n; ++i) {
            dot += q[i] * residual[i];
        }
        for (std::size_t i = 0; i < n; ++i) {
            residual[i] -= dot * q[i];
        }
        directions.push_back(q);
    }
    return residual;
}

// Designs whose covariates span exactly the intercept and the independent
// base columns, some of them more than once.
struct CollinearKind : NamedCase {
    std::size_t numBase;
    // The covariates from the base columns and a constant of the design's unit.
    std::function<std::vector<Column>(const std::vector<Column>&, float)> covariates;
};

// Values of a column are multiples of its unit below 2^15 of them, and the
// units of one design lie within 2^3 of each other, so that a sum of columns
// and their small multiples stays exact in single precision.
Column randomColumn(std::size_t n, float designUnit, std::mt19937& random) {
    std::uniform_int_distribution<int> steps(-2048, 2048);
    const float unit = designUnit * std::ldexp(1.0f, static_cast<int>(random() % 4));
    const float offset = static_cast<float>(steps(random)) * 8;
    Column column;
    for (std::size_t i = 0; i < n; ++i) {
        column.push_back(unit * (offset + static_cast<float>(steps(random))));
    }
    return column;
}

float randomUnit(std::mt19937& random) { return std::ldexp(1.0f, static_cast<int>(random() % 17) - 6); }

Column sum(const Column& a, const Column& b, float factor) {
    Column c;
    for (std::size_t i = 0; i < a.size(); ++i) {
        c.push_back(a[i] + factor * b[i]);
    }
    return c;
}

// The dummy columns of a factor of `levels` levels, each level present:
// drawn at random, or in turn as a balanced design has them.
std::vector<Column> dummies(std::size_t n, std::size_t levels, bool balanced, std::mt19937& random) {
    std::vector<std::size_t> level(n);
    for (std::size_t i = 0; i < n; ++i) {
        level[i] = balanced ? i % levels : i < levels ? i : random() % levels;
    }
    if (!balanced) {
        std::shuffle(level.begin(), level.end(), random);
    }
    std::vector<Column> columns(levels, Column(n, 0.0f));
    for (std::size_t i = 0; i < n; ++i) {
        columns[level[i]][i] = 1.0f;
    }
    return columns;
}

const CollinearKind collinearKinds[] = {
    {{"DuplicatedColumn"}, 2, [](const std::vector<Column>& b, float) {
         return std::vector<Column>{b[0], b[1], b[0]};
     }},
    {{"MultipleOfAColumn"}, 2, [](const std::vector<Column>& b, float) {
         return std::vector<Column>{b[0], sum(Column(b[1].size(), 0.0f), b[1], -3.0f), b[1]};
     }},
    {{"SumOfOtherColumns"}, 3, [](const std::vector<Column>& b, float) {
         return std::vector<Column>{b[0], b[1], sum(b[0], b[1], 2.0f), b[2]};
     }},
    {{"ConstantCovariate"}, 1, [](const std::vector<Column>& b, float constant) {
         return std::vector<Column>{Column(b[0].size(), constant), b[0]};
     }},
    {{"ColumnPlusConstant"}, 2, [](const std::vector<Column>& b, float constant) {
         return std::vector<Column>{b[0], sum(b[1], Column(b[1].size(), constant), 1.0f), b[1]};
     }},
    // The columns that the others span come last here, after the columns
    // that span them.
    {{"SumBeforeItsParts"}, 3, [](const std::vector<Column>& b, float) {
         return std::vector<Column>{sum(b[0], b[1], 2.0f), b[2], b[0], b[1]};
     }},
    {{"ConstantCovariateLast"}, 2, [](const std::vector<Column>& b, float constant) {
         return std::vector<Column>{b[0], b[1], Column(b[0].size(), constant)};
     }},
};

// The scores of y on the covariates are the exact least-squares residual onto
// the span of the intercept and the base columns, rounded once to single
// precision: within a few float ulps of y's largest magnitude.
void expectResidualOntoSpan(const Column& y, const std::vector<Column>& covariates, const std::vector<Column>& base) {
    const std::size_t n = y.size();
    Column scores(n);
    calcLinearScores(y.data(), ScoreTestData::covariates(covariates), scores.data(), n, covariates.size());
    std::vector<ExactColumn> exactBase;
    for (const Column& column : base) {
        exactBase.push_back(widened(column));
    }
    const std::vector<long double> expected = residualOntoSpan(widened(y), exactBase);
    float largest = 0.0f;
    for (float v : y) {
        largest = std::max(largest, std::fabs(v));
    }
    for (std::size_t i = 0; i < n; ++i) {
        ASSERT_NEAR(scores[i], static_cast<double>(expected[i]), 4 * FLT_EPSILON * largest)
            << "subject " << i << " of " << n;
    }
}

class ExactlyCollinearCovariates : public testing::TestWithParam<CollinearKind> {};

// However the covariates repeat their span, the residual is the one onto it.
TEST_P(ExactlyCollinearCovariates, GiveTheResidualOntoTheirSpan) {
    const CollinearKind& kind = GetParam();
    std::mt19937 random(20261214);
    for (int trial = 0; trial < 40; ++trial) {
        const std::size_t n = kind.numBase + 3 + random() % 60;
        const float unit = randomUnit(random);
        std::vector<Column> base;
        for (std::size_t k = 0; k < kind.numBase; ++k) {
            base.push_back(randomColumn(n, unit, random));
        }
        const std::vector<Column> covariates = kind.covariates(base, unit * static_cast<float>(random() % 1000));
        SCOPED_TRACE("trial " + std::to_string(trial));
        expectResidualOntoSpan(randomColumn(n, randomUnit(random), random), covariates, base);
    }
}

INSTANTIATE_TEST_SUITE_P(LinearRegression, ExactlyCollinearCovariates, testing::ValuesIn(collinearKinds),
                         CaseName());

// Both dummy columns of a two-level factor beside the intercept, with a
// second factor: the residual of the model on the factors alone.
TEST(LinearRegression, FullSetOfDummiesGivesTheResidualOfTheFactors) {
    std::mt19937 random(7);
    for (int trial = 0; trial < 40; ++trial) {
        const std::size_t n = 6 + random() % 60;
        const std::size_t levels = 2 + random() % 4;
        const bool balanced = trial % 2 == 0;
        std::vector<Column> factor = dummies(n, levels, balanced, random);
        const std::vector<Column> other = dummies(n, 2, false, random);
        std::vector<Column> covariates = factor;
        covariates.push_back(other[0]);
        std::vector<Column> base(factor.begin() + 1, factor.end());
        base.push_back(other[0]);
        SCOPED_TRACE("trial " + std::to_string(trial) + ", " + std::to_string(levels) + " levels");
        expectResidualOntoSpan(randomColumn(n, randomUnit(random), random), covariates, base);
    }
}

// Measurements as people write them, with one or two decimals, and totals
// written beside their parts: each is read as the nearest single-precision
// number, so that a total and the sum of its parts differ by their rounding.
struct WrittenColumn {
    Column read;
    ExactColumn written;
};

WrittenColumn written(const std::vector<long long>& hundredths, int decimals) {
    WrittenColumn column;
    for (long long v : hundredths) {
        const long double value = static_cast<long double>(v) / 100;
        char text[64];
        std::snprintf(text, sizeof text, "%.*Lf", decimals, value);
        column.read.push_back(std::strtof(text, nullptr));
        column.written.push_back(std::strtold(text, nullptr));
    }
    return column;
}

std::vector<long long> measurement(std::size_t n, long long mean, long long spread, int decimals,
                                   std::mt19937& random) {
    std::normal_distribution<double> value(static_cast<double>(mean), static_cast<double>(spread));
    const long long step = decimals == 1 ? 10 : 1;
    std::vector<long long> hundredths;
    for (std::size_t i = 0; i < n; ++i) {
        hundredths.push_back(std::llround(value(random) * 100 / static_cast<double>(step)) * step);
    }
    return hundredths;
}

std::vector<long long> total(const std::vector<long long>& a, const std::vector<long long>& b) {
    std::vector<long long> sum;
    for (std::size_t i = 0; i < a.size(); ++i) {
        sum.push_back(a[i] + b[i]);
    }
    return sum;
}

struct TotalsKind : NamedCase {
    // The covariates, in the order the file has them, from random parts.
    std::function<std::vector<WrittenColumn>(std::size_t n, int decimals, std::mt19937&)> covariates;
};

const TotalsKind totalsKinds[] = {
    {{"TotalBeforeItsParts"}, [](std::size_t n, int d, std::mt19937& r) {
         const auto sitting = measurement(n, 90, 4, d, r), leg = measurement(n, 80, 5, d, r);
         return std::vector<WrittenColumn>{written(total(sitting, leg), d), written(sitting, d), written(leg, d)};
     }},
    {{"TotalAfterItsParts"}, [](std::size_t n, int d, std::mt19937& r) {
         const auto sitting = measurement(n, 90, 4, d, r), leg = measurement(n, 80, 5, d, r);
         return std::vector<WrittenColumn>{written(sitting, d), written(leg, d), written(total(sitting, leg), d)};
     }},
    {{"TwoTotalsSharingAPart"}, [](std::size_t n, int d, std::mt19937& r) {
         const auto trunk = measurement(n, 60, 3, d, r), head = measurement(n, 25, 1, d, r),
                    leg = measurement(n, 80, 5, d, r);
         return std::vector<WrittenColumn>{written(total(trunk, head), d), written(trunk, d), written(leg, d),
                                           written(head, d), written(total(trunk, leg), d)};
     }},
    {{"TotalBesideAnotherCovariate"}, [](std::size_t n, int d, std::mt19937& r) {
         const auto sitting = measurement(n, 90, 4, d, r), leg = measurement(n, 80, 5, d, r);
         return std::vector<WrittenColumn>{written(measurement(n, 45, 12, 0, r), 0), written(sitting, d),
                                           written(total(sitting, leg), d), written(leg, d)};
     }},
};

// The scores are the fit of the values as written, where the totals equal
// their parts: within 1e-5 of the trait's spread. A fit of the values as read
// would follow the rounding of the totals.
void expectFitAsWritten(const Column& y, const std::vector<WrittenColumn>& covariates) {
    const std::size_t n = y.size();
    std::vector<Column> read;
    std::vector<ExactColumn> exact;
    for (const WrittenColumn& column : covariates) {
        read.push_back(column.read);
        exact.push_back(column.written);
    }
    Column scores(n);
    calcLinearScores(y.data(), ScoreTestData::covariates(read), scores.data(), n, read.size());
    const std::vector<long double> expected = residualOntoSpan(widened(y), exact);
    long double sum = 0, sumOfSquares = 0;
    for (float v : y) {
        sum += v;
    }
    for (float v : y) {
        sumOfSquares += (v - sum / n) * (v - sum / n);
    }
    const double spread = static_cast<double>(std::sqrt(sumOfSquares / n));
    for (std::size_t i = 0; i < n; ++i) {
        ASSERT_NEAR(scores[i], static_cast<double>(expected[i]), 1e-5 * spread) << "subject " << i << " of " << n;
    }
}

class TotalsBesideTheirParts : public testing::TestWithParam<TotalsKind> {};

TEST_P(TotalsBesideTheirParts, GiveTheFitOfTheValuesAsWritten) {
    std::mt19937 random(20261215);
    for (int trial = 0; trial < 30; ++trial) {
        const std::size_t n = trial % 3 == 0 ? 8 + random() % 12 : 20 + random() % 1981;
        const int decimals = 1 + trial % 2;
        const std::vector<WrittenColumn> covariates = GetParam().covariates(n, decimals, random);
        const WrittenColumn y = written(measurement(n, 0, 1, 2, random), 2);
        SCOPED_TRACE("trial " + std::to_string(trial) + ", " + std::to_string(n) + " subjects");
        expectFitAsWritten(y.read, covariates);
    }
}

INSTANTIATE_TEST_SUITE_P(LinearRegression, TotalsBesideTheirParts, testing::ValuesIn(totalsKinds), CaseName());

// Height written beside sitting height and leg length: the second subject's
// residual is 1.6756, as the fit of the values as written gives it.
TEST(LinearRegression, HeightBesideItsPartsGivesTheFitAsWritten) {
    const std::vector<std::vector<long long>> rows = {
        {16970, 8820, 8150, 40},  {17110, 9210, 7900, 180}, {16420, 8770, 7650, 30},  {16580, 8700, 7880, -20},
        {17450, 9290, 8160, 120}, {17840, 9120, 8720, -100}, {15600, 8830, 6770, -20}, {17590, 9610, 7980, -110}};
    std::vector<std::vector<long long>> columns(4);
    for (const auto& row : rows) {
        for (std::size_t k = 0; k < 4; ++k) {
            columns[k].push_back(row[k]);
        }
    }
    const WrittenColumn y = written(columns[3], 1);
    expectFitAsWritten(y.read, {written(columns[0], 1), written(columns[1], 1), written(columns[2], 1)});
    Column scores(rows.size());
    calcLinearScores(y.read.data(),
                     ScoreTestData::covariates({written(columns[0], 1).read, written(columns[1], 1).read,
                                                written(columns[2], 1).read}),
                     scores.data(), rows.size(), 3);
    EXPECT_NEAR(scores[1], 1.6756, 5e-5);
}

} // namespace
