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
