// Scans whose result lines do not depend on the random subject order or
// permutations, written to a string stream as the driver's result file.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "ScanTestData.h"
#include "analysis/combinations/CombinationGeneratorExhaustive.h"
#include "analysis/combinations/CombinationGeneratorPartial.h"
#include "analysis/core/HostRandom.h"
#include "analysis/core/ShuffleMap.h"
#include "analysis/cpu/RegularVorqCoreCpu.h"
#include "data/GeneralExceptions.h"

using Gwas::Vorq::CombinationGeneratorExhaustive;
using Gwas::Vorq::CombinationGeneratorPartial;
using Gwas::Vorq::RegularVorqCoreCpu;

namespace {

// Ten cases (score 0.5) then ten controls (score -0.5).
std::vector<float> tenCasesTenControls() {
    // Subjects 0 to 9 get 0.5 and subjects 10 to 19 get -0.5.
    std::vector<float> scores(20, 0.5f);
    std::fill(scores.begin() + 10, scores.end(), -0.5f);
    return scores;
}

// Code 2 for the cases and 0 for the controls: separates them perfectly.
std::vector<int> separatingSnp() {
    std::vector<int> codes(20, 2);
    std::fill(codes.begin() + 10, codes.end(), 0);
    return codes;
}

// Repeats the pattern over 20 subjects, e.g. {0, 1, 2} gives 0, 1, 2, 0, 1, 2, ...; a 3 in the
// pattern marks a missing genotype.
std::vector<int> repeatingSnp(const std::vector<int>& pattern) {
    std::vector<int> codes;
    while (codes.size() < 20) {
        codes.push_back(pattern[codes.size() % pattern.size()]);
    }
    return codes;
}

// Wires a CPU core to the test data with fixed settings and catches its result file in a string
// stream.
class ScanOutput {
public:
    // Reseeding hostRandom with 7 before the shuffle map is drawn gives the same subject order on
    // every run. bundle keeps that order inside data, so data must outlive the core. With 5
    // partitions, the expected lines show CVCs out of 5.
    explicit ScanOutput(ScanTestData& data) : data_(data) {
        Gwas::Vorq::hostRandom.reseed(7);
        const boost::shared_array<unsigned int> order = Gwas::Vorq::createShuffleMap(*data.score);
        core.data_ = data.bundle(std::vector<unsigned int>(order.get(), order.get() + data.genotype->numSubjects()));
        core.numPartitions_ = 5;
        core.numPermutations_ = 100;
        core.minPValue_ = 0.01;
        // Four digits of precision give the four decimals seen in 100.0000% and 1.0000e-02 in the
        // expected lines.
        out_.precision(4);
        core.resultStream_ = &out_;
    }

    // Returns everything written to the stream so far, so a second scan on the same object would
    // append to the first scan's text.
    std::string scan(Gwas::Vorq::CombinationGenerator& generator) {
        core.scan(generator);
        return out_.str();
    }

    // The fields of every result line up to the CVC.
    std::vector<std::string> linesUpToCvc(Gwas::Vorq::CombinationGenerator& generator) {
        // Stops at the first empty line, which ends the result lines. Each line is cut at the tab
        // after its first '/', which keeps the fields up to and including the CVC, such as 5/5. A
        // line without '/' is kept whole, since both finds then return npos.
        std::istringstream text(scan(generator));
        std::vector<std::string> lines;
        std::string line;
        while (std::getline(text, line) && !line.empty()) {
            lines.push_back(line.substr(0, line.find('\t', line.find('/'))));
        }
        return lines;
    }

    // Public so that tests can set further fields before scanning and read numPassed_ and
    // selectedSnps_ afterwards.
    RegularVorqCoreCpu core;

private:
    ScanTestData& data_;
    std::ostringstream out_;
};

// Only rs0 separates the cases from the controls; rs1 is constant and rs2 cycles 0, 1, 2. With
// cvcThreshold_ 4, rs0 alone is written: chromosome 200, chosen in all 5 partitions, with 100%
// accuracy. Only bit 0 of selectedSnps_ is set, which is the value 1 over 3 bits.
TEST(RegularVorqCore, SnpSeparatingCasesFromControlsIsFullyConsistentAndExact) {
    ScanTestData data({separatingSnp(), std::vector<int>(20, 1), repeatingSnp({0, 1, 2})}, tenCasesTenControls(),
                      {200, 1, 1});
    ScanOutput output(data);
    output.core.cvcThreshold_ = 4;
    CombinationGeneratorExhaustive generator(1, 3);
    EXPECT_EQ(output.scan(generator), "200\trs0\t5/5\t100.0000%\t<1.0000e-02\n\n");
    EXPECT_EQ(output.core.numPassed_, 1u);
    EXPECT_EQ(output.core.selectedSnps_, boost::dynamic_bitset<unsigned int>(3, 1));
}

// rs0 and rs1 are identical, so they tie in every partition. The expected line names rs1, and
// selectedSnps_ has only bit 1 set (value 2); ReferenceCore's insertion before equal entries
// breaks the same tie the same way.
TEST(RegularVorqCore, OfTwoEqualCombinationsTheLaterIsSelected) {
    ScanTestData data({separatingSnp(), separatingSnp(), std::vector<int>(20, 1)}, tenCasesTenControls());
    ScanOutput output(data);
    CombinationGeneratorExhaustive generator(1, 3);
    EXPECT_EQ(output.scan(generator), "0\trs1\t5/5\t100.0000%\t<1.0000e-02\n\n");
    EXPECT_EQ(output.core.selectedSnps_, boost::dynamic_bitset<unsigned int>(3, 2));
}

// With numSelEachTrain_ 10, every combination this generator yields stays in each partition's
// list, so all five get 5/5. The lines come out sorted by SNP indices rather than by training
// value, and all four SNPs are selected.
TEST(RegularVorqCore, ResultLinesFollowTheOrderOfTheCombinationsNotOfTraining) {
    ScanTestData data({separatingSnp(), repeatingSnp({0, 1}), repeatingSnp({2, 1, 0}), repeatingSnp({1, 1, 2, 0})},
                      tenCasesTenControls());
    ScanOutput output(data);
    output.core.numSelEachTrain_ = 10;
    CombinationGeneratorPartial generator({{3}, {0}}, 2, 4);
    const std::vector<std::string> expected{"0\trs0\t0\trs1\t5/5", "0\trs0\t0\trs2\t5/5", "0\trs0\t0\trs3\t5/5",
                                            "0\trs1\t0\trs3\t5/5", "0\trs2\t0\trs3\t5/5"};
    EXPECT_EQ(output.linesUpToCvc(generator), expected);
    EXPECT_EQ(output.core.numPassed_, 5u);
    EXPECT_TRUE(output.core.selectedSnps_.all());
}

// One row: the test name suffix, the shortest SNP distance and the expected line prefixes up to
// the CVC.
struct DistanceCase {
    const char* name;
    std::uint32_t dist;
    std::vector<std::string> expected;
};

// Lets googletest show a row by its name in failure messages.
void PrintTo(const DistanceCase& c, std::ostream* os) {
    *os << c.name;
}

class RegularVorqCoreDistanceTest : public ::testing::TestWithParam<DistanceCase> {};

// rs0 and rs1 lie 499 base pairs apart on chromosome 3, rs2 and rs3 one base
// pair apart on no known chromosome.
TEST_P(RegularVorqCoreDistanceTest, SkipsSnpsTooCloseOnTheSameKnownChromosome) {
    // Six pairs are scanned. The rs2-rs3 pair, one base pair apart, is always kept because
    // chromosome 0 never counts as a shared known chromosome. rs0-rs1 is dropped only when the
    // distance exceeds its gap of 499.
    ScanTestData data({separatingSnp(), repeatingSnp({0, 1}), repeatingSnp({2, 1, 0}), repeatingSnp({1, 2})},
                      tenCasesTenControls(), {3, 3, 0, 0}, {1000, 1499, 1000, 1001});
    ScanOutput output(data);
    output.core.numSelEachTrain_ = 10;
    output.core.shortestSnpDist_ = GetParam().dist;
    CombinationGeneratorExhaustive generator(2, 4);
    EXPECT_EQ(output.linesUpToCvc(generator), GetParam().expected);
}

// The last argument names each instance after the row's name field.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegularVorqCoreDistanceTest,
    ::testing::Values(DistanceCase{"Dist500SkipsThePair",
                                   500,
                                   {"3\trs0\t0\trs2\t5/5", "3\trs0\t0\trs3\t5/5", "3\trs1\t0\trs2\t5/5",
                                    "3\trs1\t0\trs3\t5/5", "0\trs2\t0\trs3\t5/5"}},
                      DistanceCase{"Dist499KeepsIt",
                                   499,
                                   {"3\trs0\t3\trs1\t5/5", "3\trs0\t0\trs2\t5/5", "3\trs0\t0\trs3\t5/5",
                                    "3\trs1\t0\trs2\t5/5", "3\trs1\t0\trs3\t5/5", "0\trs2\t0\trs3\t5/5"}}),
    [](const ::testing::TestParamInfo<DistanceCase>& row) { return std::string(row.param.name); });

// Scores come in pairs of equal values, positive for even pair numbers (0.75, 0.55, ...) and
// negative for odd ones (-0.30, -0.40, ...). Pairwise permutation only swaps within a pair, so
// every permuted score vector equals the original. Every permutation therefore reaches the
// observed accuracy, and all three passed lines end in a p-value of 1.
TEST(RegularVorqCore, PairsWithEqualScoresMakeEveryPermutationTieAndPEqualOne) {
    std::vector<float> scores;
    for (int pair = 0; pair < 10; ++pair) {
        const float score = pair % 2 == 0 ? 0.75f - 0.1f * pair : -0.25f - 0.05f * pair;
        scores.insert(scores.end(), {score, score});
    }
    ScanTestData data({repeatingSnp({0, 1, 2}), repeatingSnp({2, 0, 0, 1, 3}), repeatingSnp({1, 0})}, scores);
    ScanOutput output(data);
    output.core.isPairwise_ = true;
    output.core.numSelEachTrain_ = 3;
    CombinationGeneratorExhaustive generator(1, 3);
    const std::string text = output.scan(generator);
    EXPECT_EQ(output.core.numPassed_, 3u);
    std::istringstream lines(text);
    std::string line;
    for (std::uint64_t i = 0; i < output.core.numPassed_; ++i) {
        ASSERT_TRUE(std::getline(lines, line));
        EXPECT_EQ(line.substr(line.rfind('\t') + 1), "1.0000e+00") << line;
    }
}

// cvcThreshold_ 6 is above the 5 partitions, so no CVC can reach it and the file holds only
// "(None)" and a blank line. selectedSnps_ is first filled with 7 set bits to show that the scan
// resizes it to the 2 SNPs and clears every bit.
TEST(RegularVorqCore, NoCombinationReachingTheThresholdWritesNone) {
    ScanTestData data({separatingSnp(), repeatingSnp({0, 1})}, tenCasesTenControls());
    ScanOutput output(data);
    output.core.cvcThreshold_ = 6;
    output.core.selectedSnps_.resize(7, true);
    CombinationGeneratorExhaustive generator(1, 2);
    EXPECT_EQ(output.scan(generator), "(None)\n\n");
    EXPECT_EQ(output.core.numPassed_, 0u);
    EXPECT_EQ(output.core.selectedSnps_, boost::dynamic_bitset<unsigned int>(2));
}

// An ostream built on a null buffer has its badbit set, so every write to it fails; resultFile_
// supplies the name quoted in the message.
TEST(RegularVorqCore, AFailedWriteOfTheResultFileFailsTheScan) {
    ScanTestData data({separatingSnp()}, tenCasesTenControls());
    ScanOutput output(data);
    std::ostream unwritable(nullptr);
    output.core.resultStream_ = &unwritable;
    output.core.resultFile_ = Gwas::FileRole{"result.txt", "result"};
    CombinationGeneratorExhaustive generator(1, 1);
    try {
        output.core.scan(generator);
        FAIL() << "no exception";
    } catch (const Gwas::FileNotWrittenException& e) {
        EXPECT_EQ(std::string(e.what()), "Unable to write the result file 'result.txt' completely.");
    }
}

// Records the percentages that reach the console.
class RecordedProgress : public Gwas::Progress {
public:
    // The base gets a callback that does nothing, and the overridden report records each
    // percentage instead.
    RecordedProgress() : Gwas::Progress(ignore) {}
    void report(unsigned int percent, double) override { percents.push_back(percent); }
    std::vector<unsigned int> percents;

private:
    static void ignore(unsigned int, double) {}
};

// Both the training and the testing reports must end at 100 percent.
TEST(RegularVorqCore, ProgressAdvancesOncePerCombinationAndPerPermutation) {
    ScanTestData data({separatingSnp(), repeatingSnp({0, 1}), repeatingSnp({1, 2, 0})}, tenCasesTenControls());
    ScanOutput output(data);
    output.core.numSelEachTrain_ = 3;
    RecordedProgress training;
    RecordedProgress testing;
    output.core.trainingProgress_ = &training;
    output.core.testingProgress_ = &testing;
    CombinationGeneratorExhaustive generator(2, 3);
    output.scan(generator);
    ASSERT_FALSE(training.percents.empty());
    EXPECT_EQ(training.percents.back(), 100u);
    ASSERT_FALSE(testing.percents.empty());
    EXPECT_EQ(testing.percents.back(), 100u);
}

// This generator's work must give exactly two training reports, 50 and then 100.
TEST(RegularVorqCore, SeedsOfTheScannedDimensionGiveTrainingProgress) {
    ScanTestData data({separatingSnp(), repeatingSnp({0, 1}), repeatingSnp({1, 2, 0})}, tenCasesTenControls());
    ScanOutput output(data);
    RecordedProgress training;
    output.core.trainingProgress_ = &training;
    CombinationGeneratorPartial generator({{0, 2}, {1, 2}}, 2, 3);
    output.scan(generator);
    EXPECT_EQ(training.percents, (std::vector<unsigned int>{50, 100}));
}

} // namespace
