/*
 * Checks createShuffleMap and randomShuffle against the shared hostRandom generator. The tests
 * expect createShuffleMap to place subjects with a score of zero or more (cases) first and then
 * shuffle each group with draws from hostRandom. Each test reseeds the generator and predicts the
 * order by drawing from it itself. randomShuffle must match std::random_shuffle with srand given
 * the same seed, and must leave its generator at the same next draw as rand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "ScanTestData.h"
#include "analysis/core/HostRandom.h"
#include "analysis/core/RandomShuffle.h"
#include "analysis/core/ShuffleMap.h"

namespace {

// All genotypes are 0, so only the scores matter. Reseeding just before the call makes the map's
// draws start from seed.
std::vector<unsigned int> shuffleMapOf(const std::vector<float>& scores, unsigned int seed) {
    ScanTestData data({std::vector<int>(scores.size(), 0)}, scores);
    Gwas::Vorq::hostRandom.reseed(seed);
    const boost::shared_array<unsigned int> order = Gwas::Vorq::createShuffleMap(*data.score);
    return std::vector<unsigned int>(order.get(), order.get() + scores.size());
}

TEST(ShuffleMap, MovesCasesFirstAndShufflesEachGroup) {
    // The partition leaves 3, 1 | 2, 0; then each group is shuffled with one
    // draw of its own.
    Gwas::Vorq::hostRandom.reseed(3);
    // The cases' draw comes before the controls' draw; the expected order takes an even draw to
    // swap a two-element group.
    const bool swapCases = Gwas::Vorq::hostRandom.next() % 2 == 0;
    const bool swapControls = Gwas::Vorq::hostRandom.next() % 2 == 0;
    const std::vector<unsigned int> expected{swapCases ? 1u : 3u, swapCases ? 3u : 1u, swapControls ? 0u : 2u,
                                             swapControls ? 2u : 0u};
    EXPECT_EQ(shuffleMapOf({-1.0f, 2.0f, -3.0f, 0.0f}, 3), expected);
}

TEST(ShuffleMap, SameSeedGivesTheSameOrderWithCasesFirst) {
    std::vector<float> scores;
    for (int i = 0; i < 41; ++i) {
        scores.push_back(i % 3 == 0 ? 0.5f * i : -0.25f * i - 0.1f);
    }
    const std::vector<unsigned int> order = shuffleMapOf(scores, 11);
    EXPECT_EQ(shuffleMapOf(scores, 11), order);
    EXPECT_NE(shuffleMapOf(scores, 12), order);
    // Indices 0, 3, ..., 39 score 0.5 i, which is at least 0, giving 14 cases; every other index
    // scores -0.25 i - 0.1, below zero.
    const std::size_t numCases = 14;
    for (std::size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(scores[order[i]] >= 0, i < numCases) << "position " << i;
    }
    // Sorting must give 0..40, so the map is a permutation of the subjects.
    std::vector<unsigned int> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    for (unsigned int i = 0; i < sorted.size(); ++i) {
        EXPECT_EQ(sorted[i], i);
    }
}

TEST(ShuffleMap, WithOneGroupOnlyThatGroupIsShuffled) {
    const std::vector<float> allCases{0.0f, 1.0f, 2.0f, 3.0f, 4.0f};
    Gwas::Vorq::hostRandom.reseed(5);
    // Every position holds a case, so each step of the partition exchanges
    // the last position with the next one from the front: 4, 0, 1, 2, 3.
    std::vector<unsigned int> expected{4, 0, 1, 2, 3};
    // Repeats the expected shuffle from the same seed, then records the next draw to check that
    // createShuffleMap uses exactly as many draws as one shuffle of five.
    Gwas::Vorq::randomShuffle(expected.data(), expected.size());
    const std::uint32_t nextDraw = Gwas::Vorq::hostRandom.next();
    EXPECT_EQ(shuffleMapOf(allCases, 5), expected);
    EXPECT_EQ(Gwas::Vorq::hostRandom.next(), nextDraw);
}

TEST(RandomShuffle, DrawsAsTheStandardLibraryShuffleWithTheCLibraryGenerator) {
    // Covers empty and one-element inputs as well as larger counts.
    for (const std::uint32_t count : {0, 1, 2, 7, 100, 65537}) {
        std::vector<int> ours(count);
        for (std::size_t i = 0; i < count; ++i) {
            ours[i] = static_cast<int>(i);
        }
        std::vector<int> library = ours;
        Gwas::Vorq::hostRandom.reseed(42);
        Gwas::Vorq::randomShuffle(ours.data(), count);
        const int ourNextDraw = static_cast<int>(Gwas::Vorq::hostRandom.next());
        std::srand(42);
        std::random_shuffle(library.begin(), library.end());
        EXPECT_EQ(ours, library) << count << " elements";
        // Equal next draws show that both shuffles took the same number of draws.
        EXPECT_EQ(std::rand(), ourNextDraw);
    }
}

} // namespace
