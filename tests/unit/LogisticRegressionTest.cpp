#include <algorithm>
#include <cfloat>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ScoreTestData.h"
#include "analysis/scores/LogisticRegression.h"

using Gwas::Vorq::calcLogitScores;

// The fit starts at its solution (the covariate means of the cases and of all
// subjects agree, and the intercept starts at ln(D/C)), so the first iteration
// changes nothing and the second, whose deviance equals the first's, stops:
// two iterations are needed, and a limit of one is exceeded.
TEST(LogisticRegression, LogisticRegressionStopsAtTheIterationLimit) {
    const std::vector<float> y = {1, 0, 0, 0, 1, 0};
    const Gwas::Vorq::Covariate covariates = ScoreTestData::covariates({{1, 1, 2, 2, 3, 3}});
    struct Row {
        std::uint64_t limit;
        bool exceeded;
    };
    const Row rows[] = {{1, true}, {2, false}, {Gwas::Vorq::maxLogitIterations, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.limit);
        std::vector<float> scores(y.size(), 7.0f);
        try {
            calcLogitScores(y.data(), covariates, scores.data(), y.size(), 1, row.limit);
            EXPECT_FALSE(row.exceeded);
            EXPECT_NEAR(scores[0], 2.0f / 3, 1e-6f);
            EXPECT_NEAR(scores[1], -1.0f / 3, 1e-6f);
        } catch (const Gwas::Vorq::TooManyIterationsException& e) {
            EXPECT_TRUE(row.exceeded);
            EXPECT_STREQ(e.what(), "VORQ is not suitable for analyzing the data. It requires too many iterations "
                                   "to do the logistic regression.");
            EXPECT_EQ(scores, std::vector<float>(y.size(), 7.0f)) << "scores are written only on success";
        }
    }
    EXPECT_EQ(Gwas::Vorq::maxLogitIterations, 20000u);
}

// Covariates that separate the cases from the controls, completely or with
// ties on the boundary (quasi-completely), leave the fit without a finite
// solution. Overlapping ones have one, however strong the effect or wide the
// covariate's range; there the scores solve the score equations: they sum to
// 0, and so do their products with each covariate.
TEST(LogisticRegression, SeparatingCovariatesAreRefusedAndOverlappingOnesFitted) {
    struct Row {
        const char* what;
        std::vector<float> y;
        std::vector<std::vector<float>> covariates;
        bool separated;
    };
    const Row rows[] = {
        {"one covariate, a case and a control tied at the boundary",
         {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1},
         {{1, 2, 3, 4, 5, 6, 7, 8, 8, 9, 10, 11, 12, 13, 14, 15}},
         true},
        {"one covariate, only controls at one value, both groups at the other",
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0},
         {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1}},
         true},
        {"two covariates, a case and a control tied on the separating line",
         {0, 0, 0, 0, 0, 1, 1, 1, 1, 0, 1, 0},
         {{-3, -2, -1, -2, 0, 1, 2, 3, 1, 2, 0.5f, 0.5f}, {1, -1, 0, 0.5f, -1, 1, 0, -1, -0.5f, -2, -0.5f, -0.5f}},
         true},
        {"an indicator held only by cases beside an overlapping covariate",
         {1, 0, 0, 1, 1, 0, 1, 0, 0, 1, 1, 0},
         {{0.3f, -1.2f, 0.8f, 1.5f, -0.4f, 0.9f, -0.7f, 0.1f, -1.9f, 1.1f, 0.6f, -0.2f},
          {1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0}},
         true},
        {"three covariates that separate completely",
         {1, 1, 0, 1, 0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 0, 0, 0, 0, 0},
         {{0.125f, 1.25f, -0.9375f, 1, -0.25f, -0.25f, 1.875f, 0.1875f, -0.0625f, 0.75f, 1.125f, 0, 0.5625f, -1,
           -0.375f, -0.4375f, -1.3125f, -1.5f, -1.625f, -0.25f},
          {-0.1875f, -0.3125f, 0.0625f, -1.3125f, -0.0625f, 0.25f, 0.75f, -0.875f, -0.375f, -2, -0.5f, -2.1875f,
           -1.4375f, 1.125f, -2.1875f, 0.8125f, 0.3125f, -0.3125f, 0.4375f, 0.5f},
          {1.0625f, -0.25f, -0.5625f, -0.625f, -1, -0.0625f, -0.8125f, 1.0625f, -1.875f, -1.0625f, -0.9375f, -2.0625f,
           1.875f, -2.4375f, -0.3125f, -0.5f, 1.625f, -2, 1.0625f, -0.75f}},
         true},
        {"two covariates whose difference separates, nearly collinear beside it",
         {0, 0, 0, 1, 0, 0, 1},
         {{0.149484769f, -0.0331750959f, -0.0515553765f, 0.183845818f, -0.0158186741f, -2.46914697f, -2.21079302f},
          {0.149076164f, -0.0334229916f, -0.0520694181f, 0.18433325f, -0.0160431433f, -2.46914935f, -2.21078587f}},
         true},
        {"two covariates, one an indicator of the only subject far out on the other",
         {1, 1, 0, 1, 1},
         {{-1.03622377f, -0.547706723f, -0.0348195806f, -1.35381197e9f, 1.99483001f}, {0, 0, 0, 1, 0}},
         true},
        {"one covariate, a strong effect with some overlap",
         {0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 1, 1, 1, 1, 1, 1},
         {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
         false},
        {"one covariate over a wide range, overlapping only in the middle",
         {0, 0, 0, 0, 0, 1, 0, 1, 1, 1, 1, 1},
         {{-100000, -60000, -30000, -5000, -1, -0.5f, 0.5f, 1, 5000, 30000, 60000, 100000}},
         false},
        {"two covariates, a strong effect with some overlap",
         {0, 0, 1, 0, 1, 1, 0, 1, 0, 1, 1, 0},
         {{-2, -1.5f, -1, -0.5f, 0, 0.5f, 1, 1.5f, 2, 2.5f, -2.5f, 3}, {0.5f, -1, 1, 0, -0.5f, 1, -1, 0.5f, 0, 1, -0.5f, -1}},
         false},
        {"two covariates, one over a wide range, overlapping only in the middle",
         {0, 0, 1, 0, 1, 0, 1, 1, 0, 1, 0, 1},
         {{-50000, -20000, -3, -1, 1, 3, 20000, 50000, -40000, 40000, -2, 2}, {1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3}},
         false},
        {"two covariates, the two subjects of one level pressed to 0 and 1",
         {0, 1, 1, 0, 0, 0},
         {{21.2201595f, -3.85582662f, -300000, 9999.99902f, 9999.85645f, -3442.97925f}, {0, 1, 0, 1, 1, 1}},
         false},
        {"three covariates, two nearly equal, within 1e-7 of separating the groups",
         {1, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 1},
         {{-1.7326678f, -1.5519985f, 95, -45.0122185f, 7.57126904f, -0.540084243f, 25, 6.19738245f, -1.8049252f,
           -3.74162793f, 58, 8, -23.1648312f, -4.72834682f, 23, 1.14910126f},
          {1.30631888f, -0.418372631f, 0.316681683f, 0.328853488f, 1.01095974f, -3.65385318f, 3.65048623f,
           -1.22023022f, 0.906443954f, 2.15740705f, 1.86393297f, -5.71419859f, -4.73266792f, -4.39610577f,
           -4.12778473f, -3.32289982f},
          {-1.72871697f, -1.54804766f, 95, -45.0122185f, 7.57521963f, -0.540084243f, 25.0039501f, 6.19738245f,
           -1.80097437f, -3.74162793f, 58, 8, -23.1648312f, -4.72834682f, 23.0039501f, 1.15305209f}},
         false},
        {"one heavy-tailed covariate, on which plain Newton steps raise the deviance",
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1},
         {{0.0886892155f, 0.449163258f, 40.850975f, 1.03931916f, 0.0261979103f, 25.3448429f, 1.50020003f,
           4.16514969f, 0.139794052f, 1.55786455f, 1.71265435f, 10.072628f, 0.594819903f, 0.701605022f,
           0.299414307f, 450.532318f, 0.667717338f, 4.41681337f, 9.13291073f, 980.223083f}},
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::size_t n = row.y.size();
        const Gwas::Vorq::Covariate covariates = ScoreTestData::covariates(row.covariates);
        std::vector<float> scores(n);
        try {
            calcLogitScores(row.y.data(), covariates, scores.data(), n, row.covariates.size());
            EXPECT_FALSE(row.separated);
        } catch (const Gwas::Vorq::ScoresNotComputableException& e) {
            EXPECT_TRUE(row.separated);
            EXPECT_STREQ(e.what(), "The scores cannot be computed: the covariates separate the cases from the "
                                   "controls, so the logistic regression has no solution.");
            continue;
        }
        std::vector<std::vector<float>> columns = row.covariates;
        columns.insert(columns.begin(), std::vector<float>(n, 1.0f));
        for (const std::vector<float>& column : columns) {
            double sum = 0.0;
            double largest = 0.0;
            for (std::size_t i = 0; i < n; ++i) {
                sum += static_cast<double>(scores[i]) * static_cast<double>(column[i]);
                largest = std::max(largest, std::fabs(static_cast<double>(column[i])));
            }
            EXPECT_NEAR(sum, 0.0, static_cast<double>(n * FLT_EPSILON) * largest);
        }
    }
}

namespace {

// Designs drawn from a fixed seed: each family is checked in every order of
// its covariates, since elimination judges a design by the order of its
// columns.
class DesignDraws {
  public:
    explicit DesignDraws(unsigned int seed) : generator_(seed) {}

    double uniform(double low, double high) {
        return low + (high - low) * static_cast<double>(generator_()) / 4294967296.0;
    }
    int integer(int low, int high) { return low + static_cast<int>(generator_() % (high - low + 1)); }
    bool chance(double p) { return uniform(0, 1) < p; }

    // A covariate value of one of several kinds: a small integer, a value
    // of a few units, one of a few thousandths, one of tens.
    float ordinary(int kind) {
        switch (kind) {
        case 0:
            return static_cast<float>(integer(1, 100));
        case 1:
            return static_cast<float>(uniform(-5, 5));
        case 2:
            return static_cast<float>(uniform(-2e-3, 2e-3));
        default:
            return static_cast<float>(uniform(-50, 50));
        }
    }

    float farOut(double lowPower, double highPower) {
        const float magnitude = static_cast<float>(std::pow(10.0, uniform(lowPower, highPower)));
        return chance(0.5) ? magnitude : -magnitude;
    }

  private:
    std::mt19937 generator_;
};

enum class Outcome { collinear, separated, fitted };

// Every order of the columns: the outcome, and for a fit the scores.
void expectInEveryOrder(const std::vector<float>& y, std::vector<std::vector<float>> columns, Outcome expected,
                        const std::vector<float>& expectedScores = {}) {
    std::vector<std::size_t> order(columns.size());
    for (std::size_t k = 0; k < order.size(); ++k) {
        order[k] = k;
    }
    do {
        std::vector<std::vector<float>> ordered;
        for (std::size_t k : order) {
            ordered.push_back(columns[k]);
        }
        std::vector<float> scores(y.size());
        Outcome outcome = Outcome::fitted;
        try {
            calcLogitScores(y.data(), ScoreTestData::covariates(ordered), scores.data(), y.size(), ordered.size());
        } catch (const Gwas::Vorq::ScoresNotComputableException& e) {
            outcome = std::string(e.what()).find("collinear") != std::string::npos ? Outcome::collinear
                                                                                    : Outcome::separated;
        }
        ASSERT_EQ(outcome, expected) << "column order starting with " << order[0];
        for (std::size_t i = 0; i < expectedScores.size(); ++i) {
            EXPECT_NEAR(scores[i], expectedScores[i], 1e-6) << "subject " << i;
        }
    } while (std::next_permutation(order.begin(), order.end()));
}

std::vector<float> someCasesAndControls(DesignDraws& draws, std::size_t n) {
    std::vector<float> y(n);
    for (std::size_t i = 0; i < n; ++i) {
        y[i] = i < 2 ? static_cast<float>(i) : (draws.chance(0.45) ? 1.0f : 0.0f);
    }
    return y;
}

} // namespace

// A covariate computed from others in single precision (their sum or
// difference, a multiple and a shift, two roundings), with or without one
// subject far out on a part of it: the relation holds at every subject up to
// rounding, which carries nothing of the trait.
TEST(LogisticRegression, CovariatesComputedFromOthersAreCollinearInEveryOrder) {
    DesignDraws draws(20261215);
    for (int design = 0; design < 60; ++design) {
        SCOPED_TRACE(design);
        const std::size_t n = static_cast<std::size_t>(draws.integer(6, 30));
        const int kind1 = draws.integer(0, 3);
        const int kind2 = draws.integer(0, 3);
        std::vector<float> c1(n);
        std::vector<float> c2(n);
        for (std::size_t i = 0; i < n; ++i) {
            c1[i] = draws.ordinary(kind1);
            c2[i] = draws.ordinary(kind2);
        }
        if (design % 3 == 0) {
            c1[static_cast<std::size_t>(draws.integer(0, static_cast<int>(n) - 1))] = draws.farOut(5, 9);
        }
        std::vector<float> computed(n);
        for (std::size_t i = 0; i < n; ++i) {
            switch (design % 4) {
            case 0:
                computed[i] = c1[i] + c2[i];
                break;
            case 1:
                computed[i] = c1[i] - c2[i];
                break;
            case 2:
                computed[i] = 0.1f * c1[i] - 7.0f;
                break;
            default:
                computed[i] = 2.5f * c1[i] + c2[i];
            }
        }
        expectInEveryOrder(someCasesAndControls(draws, n), {computed, c1, c2}, Outcome::collinear);
    }
}

// Two or three covariates that share one subject far out (1e6 to 1e9)
// beside ordinary values. Each pattern of covariates is held by a case and a
// control, so the fit is finite with every probability 1/2; the far subject
// makes the covariates nearly collinear over all subjects together, but not
// within the others.
TEST(LogisticRegression, CovariatesSharingASubjectFarOutAreFittedInEveryOrder) {
    DesignDraws draws(7);
    for (int design = 0; design < 40; ++design) {
        SCOPED_TRACE(design);
        const std::size_t numCovariates = static_cast<std::size_t>(draws.integer(2, 3));
        const std::size_t patterns = static_cast<std::size_t>(draws.integer(static_cast<int>(numCovariates) + 2, 10));
        std::vector<std::vector<float>> columns(numCovariates);
        std::vector<float> y;
        for (std::size_t j = 0; j < patterns; ++j) {
            std::vector<float> pattern(numCovariates);
            for (float& value : pattern) {
                value = draws.ordinary(draws.integer(0, 3));
            }
            if (j == 0) {
                const float far = draws.farOut(6, 9);
                for (std::size_t k = 0; k < numCovariates; ++k) {
                    if (k < 2 || draws.chance(0.5)) {
                        pattern[k] = far * static_cast<float>(draws.uniform(0.5, 2));
                    }
                }
            }
            for (const float isCase : {1.0f, 0.0f}) {
                y.push_back(isCase);
                for (std::size_t k = 0; k < numCovariates; ++k) {
                    columns[k].push_back(pattern[k]);
                }
            }
        }
        std::vector<float> half(y.size());
        for (std::size_t i = 0; i < y.size(); ++i) {
            half[i] = y[i] - 0.5f;
        }
        expectInEveryOrder(y, columns, Outcome::fitted, half);
    }
}

// Two covariates whose sum separates the cases from the controls, one
// subject far out on both on the side of its group: separated, whatever the
// far subject does to the covariates' spreads.
TEST(LogisticRegression, SeparatedCovariatesWithASubjectFarOutAreRefusedInEveryOrder) {
    DesignDraws draws(11);
    for (int design = 0; design < 40; ++design) {
        SCOPED_TRACE(design);
        const std::size_t n = static_cast<std::size_t>(draws.integer(6, 20));
        std::vector<std::vector<float>> columns(2, std::vector<float>(n));
        std::vector<float> y(n);
        for (std::size_t i = 0; i < n; ++i) {
            const bool isCase = i % 2 == 0;
            const float sum = static_cast<float>(isCase ? draws.uniform(0.5, 10) : -draws.uniform(0.5, 10));
            columns[0][i] = draws.ordinary(3);
            columns[1][i] = sum - columns[0][i];
            y[i] = isCase ? 1.0f : 0.0f;
        }
        const float far = std::fabs(draws.farOut(6, 12));
        columns[0][0] = far;
        columns[1][0] = far * static_cast<float>(draws.uniform(0.5, 2));
        expectInEveryOrder(y, columns, Outcome::separated);
    }
}
