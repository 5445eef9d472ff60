#include <algorithm>
#include <cfloat>
#include <cmath>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ScoreTestData.h"
#include "analysis/scores/DesignMatrix.h"
#include "analysis/scores/LogisticRegression.h"
#include "analysis/scores/LogitNewtonSystem.h"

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
        {"two subjects far out on one side of a measurement, a case and a control, separated only in digits "
         "a trillion times below their far values",
         {0, 1, 1, 1, 1, 0, 1, 1, 1, 0, 1, 0, 1, 1, 0, 0, 0, 0, 1},
         {{1, 0, 1, 0, 0, 1, 1, 1, 0, 1, 1, 1, 0, 1, 2, 1, 1, 1, 0},
          {0.42f, -0.04f, 0.04f, 0.51f, -0.37f, -4.29335041e11f, -0.46f, -0.04f, -6.94466381e11f, -0.43f, 0.02f,
           -0.35f, -0.11f, -0.33f, -0.19f, 0.04f, 0.45f, -0.05f, -0.16f},
          {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 1, 0},
          {0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 2, 1, 0, 1, 1, 1, 1, 1},
          {48, 66, 72, 71, 36, 63, 59, 71, 53, 49, 66, 20, 63, 63, 40, 64, 67, 37, 31},
          {11.5f, 14.6f, 13.0f, 11.4f, 13.2f, 13.7f, 13.0f, 10.8f, 14.2f, 11.1f, 14.6f, 14.2f, 10.8f, 13.9f, 12.7f,
           10.8f, 14.4f, 11.0f, 11.1f}},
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

// Every order of the columns: the outcome, and for a fit the scores; without
// an expected outcome, those of the first order.
void expectInEveryOrder(const std::vector<float>& y, std::vector<std::vector<float>> columns,
                        std::optional<Outcome> expected, std::vector<float> expectedScores = {}) {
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
        if (!expected) {
            expected = outcome;
            if (outcome == Outcome::fitted) {
                expectedScores = scores;
            }
        }
        ASSERT_EQ(outcome, *expected) << "column order starting with " << order[0];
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

namespace {

// The scores of a fit that is known to succeed.
std::vector<float> fitted(const std::vector<float>& y, const std::vector<std::vector<float>>& columns) {
    std::vector<float> scores(y.size());
    calcLogitScores(y.data(), ScoreTestData::covariates(columns), scores.data(), y.size(), columns.size());
    return scores;
}

// The coefficients of a fit from its scores: the linear predictor ln(p / (1
// - p)) of each subject, p = y - score, regressed on the design by the normal
// equations (a handful of columns, all of a few units).
std::vector<double> coefficients(const std::vector<float>& y, const std::vector<std::vector<float>>& columns,
                                 const std::vector<float>& scores) {
    const std::size_t p = columns.size() + 1;
    std::vector<std::vector<double>> system(p, std::vector<double>(p + 1, 0.0));
    for (std::size_t i = 0; i < y.size(); ++i) {
        const double probability = static_cast<double>(y[i]) - static_cast<double>(scores[i]);
        std::vector<double> row = {1.0};
        for (const std::vector<float>& column : columns) {
            row.push_back(static_cast<double>(column[i]));
        }
        for (std::size_t a = 0; a < p; ++a) {
            for (std::size_t b = 0; b < p; ++b) {
                system[a][b] += row[a] * row[b];
            }
            system[a][p] += row[a] * std::log(probability / (1 - probability));
        }
    }
    for (std::size_t a = 0; a < p; ++a) {
        for (std::size_t b = 0; b < p; ++b) {
            if (b != a) {
                const double f = system[b][a] / system[a][a];
                for (std::size_t c = a; c <= p; ++c) {
                    system[b][c] -= f * system[a][c];
                }
            }
        }
    }
    std::vector<double> beta(p);
    for (std::size_t a = 0; a < p; ++a) {
        beta[a] = system[a][p] / system[a][a];
    }
    return beta;
}

} // namespace

// One or two subjects far out (1e8 to 1e12) on two or three covariates, a
// 0/1 or 0/1/2 one always among them, each on the side of its own group as
// the fit of the other subjects has it: the fit puts them at the probability
// of their group, so the others keep the scores of the fit without them, in
// every order of the covariates. Such a covariate's bulk has no spread by the
// median distance; scaled on its whole spread beside the far value, its
// ordinary contrast was lost.
TEST(LogisticRegression, SubjectsFarOutOnTheirGroupsSideLeaveTheOthersFit) {
    DesignDraws draws(20261216);
    for (int design = 0; design < 40; ++design) {
        SCOPED_TRACE(design);
        const std::size_t n = static_cast<std::size_t>(draws.integer(20, 80));
        const int levels = draws.integer(2, 3);
        std::vector<std::vector<float>> columns(3);
        std::vector<float> y;
        for (std::size_t i = 0; i < n; ++i) {
            columns[0].push_back(static_cast<float>(draws.integer(0, levels - 1)));
            columns[1].push_back(draws.ordinary(1));
            columns[2].push_back(draws.ordinary(draws.integer(0, 3)));
            const double eta = 0.8 * static_cast<double>(columns[0][i]) - 0.3 * static_cast<double>(columns[1][i]) - 0.5;
            y.push_back(i < 2 ? static_cast<float>(i) : draws.chance(1 / (1 + std::exp(-eta))) ? 1.0f : 0.0f);
        }
        std::vector<float> expected = fitted(y, columns);
        const std::vector<double> beta = coefficients(y, columns, expected);
        for (int far = draws.integer(1, 2); far > 0; --far) {
            const bool isCase = draws.chance(0.5);
            const double power = draws.uniform(8, 12);
            const bool onAll = draws.chance(0.5);
            for (std::size_t k = 0; k < 3; ++k) {
                float value = columns[k][static_cast<std::size_t>(draws.integer(0, static_cast<int>(n) - 1))];
                if (k < 2 || onAll) {
                    const double side = (beta[k + 1] > 0) == isCase ? 1.0 : -1.0;
                    value = static_cast<float>(side * std::pow(10.0, power) * draws.uniform(0.5, 2));
                }
                columns[k].push_back(value);
            }
            y.push_back(isCase ? 1.0f : 0.0f);
            expected.push_back(0.0f);
        }
        expectInEveryOrder(y, columns, Outcome::fitted, expected);
    }
}

// Designs of users' reports, against their exact fits: a 0/1 covariate with
// a control far out; a 0/1 covariate and a measurement with one subject far
// out on both (R's glm agrees); two covariates equal but for a few units of
// their seventh digit at two subjects beside an age, not separated (with
// fitted probabilities from 0.011 to 0.9987), once refused as separated in
// one order of its covariates.
TEST(LogisticRegression, ReportedDesignsGiveTheirExactFitsInEveryOrder) {
    expectInEveryOrder({0, 1, 0, 0, 1, 0, 0}, {{1, 1, -7.71628007e11f, 0, 0, 0, 0}}, Outcome::fitted,
                       {-0.5f, 0.5f, 0.0f, -0.25f, 0.75f, -0.25f, -0.25f});
    expectInEveryOrder({1, 0, 0, 0, 0}, {{3.97f, 3.6f, 3.1f, 2.39f, 1.19594e9f}, {0, 1, 0, 0, -1.34721e9f}},
                       Outcome::fitted, {0.679475888f, -0.462023348f, -0.147011501f, -0.0704410381f, -3.4e-10f});
    expectInEveryOrder({0, 1, 0, 1, 0, 1, 0},
                       {{-0.6796725f, 0.5249513f, 0.600716f, -0.3101405f, -1.276195f, 1.25266f, -0.5677881f},
                        {-0.6796717f, 0.5249514f, 0.600716f, -0.3101405f, -1.276195f, 1.25266f, -0.5677881f},
                        {37, 20, 30, 78, 65, 66, 25}},
                       Outcome::fitted,
                       {-0.0942683215f, 0.612744089f, -0.639379146f, 0.162581766f, -0.0320001623f, 0.00134168068f,
                        -0.0110199072f});
}

// Two covariates equal but for 1 to 8 units of their seventh digit at one to
// three subjects, beside an age: one verdict, and for a fit the same scores,
// in every order of the covariates. The elimination of the separation search
// followed the order of its columns, and with it the digits it lost.
TEST(LogisticRegression, NearlyEqualCovariatesGetOneVerdictInEveryOrder) {
    DesignDraws draws(31);
    for (int design = 0; design < 100; ++design) {
        SCOPED_TRACE(design);
        const std::size_t n = static_cast<std::size_t>(draws.integer(7, 40));
        std::vector<std::vector<float>> columns(3, std::vector<float>(n));
        const std::vector<float> y = someCasesAndControls(draws, n);
        for (std::size_t i = 0; i < n; ++i) {
            columns[0][i] = static_cast<float>(draws.uniform(-2, 2));
            columns[1][i] = columns[0][i];
            columns[2][i] = static_cast<float>(draws.integer(18, 80));
        }
        for (int differing = draws.integer(1, 3); differing > 0; --differing) {
            // Units of the seventh significant digit of a value of 1 to 2.
            const std::size_t i = static_cast<std::size_t>(draws.integer(0, static_cast<int>(n) - 1));
            const double value = draws.uniform(1, 2) * (draws.chance(0.5) ? 1 : -1);
            columns[0][i] = static_cast<float>(value);
            columns[1][i] = static_cast<float>(value + draws.integer(-8, 8) * 1e-6);
        }
        expectInEveryOrder(y, columns, std::nullopt);
    }
}

// Coefficients that put every subject beyond the range of the exponential,
// as a fit running off along a separating direction does: no subject weighs,
// and the step from the weighted design is none rather than a read past its
// rows.
TEST(LogisticRegression, AStepWhereNoSubjectWeighsIsNone) {
    const std::vector<float> y = {1, 0, 1, 0, 1};
    const Gwas::Vorq::Covariate covariates = ScoreTestData::covariates({{1, -1, 2, -2, 3}, {0.5f, -0.5f, 1, -1, 2}});
    const Gwas::Vorq::DesignMatrix x(covariates, y.size(),
                                     std::vector<Gwas::Vorq::ColumnScale>(3, Gwas::Vorq::ColumnScale{0.0, 1.0}));
    const std::vector<double> isCase(y.begin(), y.end());
    const std::vector<double> beta = {0.0, 1e6, 1e6};
    EXPECT_EQ(Gwas::Vorq::weightedLeastSquaresStep(x, isCase, beta, y.size()), std::vector<double>(3, 0.0));
}
