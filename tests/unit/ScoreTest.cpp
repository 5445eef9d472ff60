/*
 * Checks Score::ratio on small in-memory scores: the sum of the scores at or above the threshold
 * of 0, divided by the sum of the negative ones, and the ScoresLackPolymorphismException thrown
 * when either side brings no mass.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ScoreTestData.h"
#include "analysis/scores/Score.h"

using Gwas::Vorq::Score;

namespace {

// Gives each value a subject s1, s2, ... and an all-zero bitset of the same length.
Score makeScore(const std::vector<float>& values) {
    return Score("t", ScoreTestData::subjects(values.size()), ScoreTestData::array(values),
                 boost::dynamic_bitset<>(values.size()));
}

} // namespace

TEST(ScoreTest, RatioIsPositiveMassOverNegativeMass) {
    struct Row {
        std::vector<float> values;
        float ratio;
    };
    // Worked row: {3, -1, 1, -1} has positive mass 4 and negative mass -2, so the ratio is 4 / -2
    // = -2.
    const Row rows[] = {
        {{1.0f, -2.0f}, -0.5f},
        {{3.0f, -1.0f, 1.0f, -1.0f}, -2.0f},
        {{0.0f, 1.0f, -1.0f}, -1.0f},
        {{2e-6f, -1.0f}, -2e-6f},
    };
    for (const Row& row : rows) {
        EXPECT_FLOAT_EQ(makeScore(row.values).ratio(), row.ratio);
    }
}

// A score of 0 is on the positive side (the threshold is 0) but brings no mass.
TEST(ScoreTest, ScoresWithoutMassOnOneSideLackPolymorphism) {
    // Positive masses of 5e-7 and 8e-7 count as none here, while 2e-6 counts in the ratio test.
    const std::vector<float> rows[] = {
        {1.0f, 2.0f},   {-1.0f, -2.0f}, {0.0f, -1.0f},         {0.0f, 0.0f},
        {5e-7f, -1.0f}, {1.0f, -5e-7f}, {4e-7f, 4e-7f, -1.0f},
    };
    for (const auto& values : rows) {
        const Score score = makeScore(values);
        EXPECT_EQ(score.threshold(), 0.0f);
        try {
            score.ratio();
            ADD_FAILURE() << "no exception for " << ::testing::PrintToString(values);
        } catch (const Gwas::Vorq::ScoresLackPolymorphismException& e) {
            EXPECT_STREQ(e.what(), "Scores lack polymorthism, SNP effect is too small, either all the scores are "
                                   "positive or all the scores are negative.");
        }
    }
}
