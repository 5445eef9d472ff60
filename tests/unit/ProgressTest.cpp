/*
 * Drives Gwas::Progress with a recording callback and checks which whole percentages it delivers
 * and when. record tags each delivery with the global advanceNo. The tests set it to the number of
 * the current advance call and reset it to 0 before finish, so each expected pair says which call
 * produced the report. delivered and advanceNo are shared by every test, so each test clears them
 * first.
 */
#include <cmath>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "NamedCase.h"
#include "data/Progress.h"

namespace {

// What the callback received, as (advance number, percent); advance number 0
// is a delivery by finish.
std::vector<std::pair<unsigned int, unsigned int>> delivered;
unsigned int advanceNo = 0;

// The elapsed seconds handed to the callback must be non-negative whole numbers.
void record(unsigned int percent, double seconds) {
    EXPECT_GE(seconds, 0.0);
    EXPECT_EQ(seconds, std::floor(seconds));
    delivered.emplace_back(advanceNo, percent);
}

struct ProgressCase : NamedCase {
    double total;
    std::vector<std::uint64_t> advances;
    std::vector<std::pair<unsigned int, unsigned int>> reports; // (advance number, percent)
};

std::vector<std::uint64_t> ones(std::size_t count) {
    return std::vector<std::uint64_t>(count, 1);
}

// Advance i delivers 2*i percent, as for a total of 50 where each item is 2 percent.
std::vector<std::pair<unsigned int, unsigned int>> everyAdvanceBy2(unsigned int count) {
    std::vector<std::pair<unsigned int, unsigned int>> reports;
    for (unsigned int i = 1; i <= count; ++i) {
        reports.emplace_back(i, 2 * i);
    }
    return reports;
}

class ProgressRun : public testing::TestWithParam<ProgressCase> {};

TEST_P(ProgressRun, ReportsWholePercentSteps) {
    delivered.clear();
    Gwas::Progress progress(record);
    progress.restart(GetParam().total);
    advanceNo = 0;
    for (const std::uint64_t n : GetParam().advances) {
        ++advanceNo;
        progress.advance(n);
    }
    advanceNo = 0;
    progress.finish();
    EXPECT_EQ(delivered, GetParam().reports);
}

// With a total of 250, one percent is 2.5 items. After three advances 3/2.5 = 1.2 reports 1 and
// keeps the half step, after five 5/2.5 = 2 reports 2, and finish adds 100.
INSTANTIATE_TEST_SUITE_P(Runs, ProgressRun,
                         testing::Values(
                             // Step 2.5: the third advance reports 1 and keeps half a step.
                             ProgressCase{"FractionalStep", 250, ones(5), {{3, 1}, {5, 2}, {0, 100}}},
                             ProgressCase{"HalfItemStep", 50, ones(50), everyAdvanceBy2(50)},
                             ProgressCase{"JumpClampedAt100", 100, {40, 40, 40}, {{1, 40}, {2, 80}, {3, 100}}},
                             ProgressCase{"OneLargeAdvance", 7, {1000}, {{1, 100}}},
                             ProgressCase{"StepsAfter100Report100", 100, {100, 5}, {{1, 100}, {2, 100}}},
                             ProgressCase{"ZeroTotalFinishesAt100", 0, {}, {{0, 100}}},
                             ProgressCase{"ZeroTotalIgnoresAdvances", 0, {1, 3}, {{0, 100}}},
                             ProgressCase{"ShortRunFinishesAt100", 1000, {15, 4}, {{1, 1}, {0, 100}}}),
                         CaseName());

TEST(ProgressRestart, StartsTheCountAgain) {
    delivered.clear();
    advanceNo = 0;
    Gwas::Progress progress(record);
    // The first advance of 25 overshoots the total of 10 and reports 100 tagged 0. After
    // restart(200) the two single advances reach 2/200 = 1 percent, so exactly one report of 1
    // follows.
    progress.restart(10);
    progress.advance(25);
    progress.restart(200);
    advanceNo = 1;
    progress.advance(1);
    progress.advance(1);
    EXPECT_EQ(delivered, (std::vector<std::pair<unsigned int, unsigned int>>{{0, 100}, {1, 1}}));
}

// finish delivers through the callback, not through an overriding report.
class SilentProgress : public Gwas::Progress {
public:
    // report collects percents in reported. The test expects advance to go through it, while
    // finish goes straight to the callback given to the constructor.
    SilentProgress() : Gwas::Progress(record) {}
    void report(unsigned int percent, double) override { reported.push_back(percent); }
    std::vector<unsigned int> reported;
};

TEST(ProgressFinish, BypassesTheOverridingReport) {
    delivered.clear();
    advanceNo = 0;
    SilentProgress progress;
    progress.restart(4);
    progress.advance(2);
    progress.finish();
    EXPECT_EQ(progress.reported, (std::vector<unsigned int>{50}));
    EXPECT_EQ(delivered, (std::vector<std::pair<unsigned int, unsigned int>>{{0, 100}}));
}

} // namespace
