#include <algorithm>
#include <cfloat>
#include <cmath>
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
