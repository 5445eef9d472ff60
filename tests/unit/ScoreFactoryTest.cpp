/*
 * Tests how scores are computed from a trait, with or without covariates. Residuals are checked
 * against reference files and against fits known by hand, designs with the same span must agree,
 * and scores that cannot be computed must end with an exact message. readReferenceCase parses one
 * reference file, groupedSubjects builds subjects whose logistic residuals are known in closed
 * form, create takes ownership of the score ScoreFactory returns, and messageOf turns a thrown
 * Gwas::Exception into its text.
 */
#include <cfloat>
#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ScoreTestData.h"
#include "analysis/scores/ScoreFactory.h"

using Gwas::Vorq::Covariate;
using Gwas::Vorq::Score;
using Gwas::Vorq::ScoreFactory;
using ScoreTestData::caseCtrl;
using ScoreTestData::covariates;
using ScoreTestData::quantitative;

namespace {

// A case file written by tests/data/scores/reference.R, or by
// exact-reference.py there for designs beyond what R's glm fits.
struct ReferenceCase {
    // "logistic" selects a case-control trait; any other kind is read as a quantitative trait.
    std::string kind;
    std::size_t numCovariates = 0;
    // The magnitude that scales the comparison tolerance of the case.
    double scale = 0.0;
    std::vector<float> trait;
    std::vector<std::vector<float>> covariates;
    // The reference score of each subject.
    std::vector<double> expected;
};

// The file holds the kind, the number of covariates and the scale, then one row per subject: trait
// value, covariates in order, and expected score. Reading stops at the first trait value that
// fails to parse. A file that cannot be opened leaves every vector empty, which the test's size
// assertion then catches.
ReferenceCase readReferenceCase(const std::string& name) {
    std::ifstream file(std::string(TEST_DATA_DIR) + "/scores/" + name + ".txt");
    ReferenceCase c;
    file >> c.kind >> c.numCovariates >> c.scale;
    c.covariates.resize(c.numCovariates);
    float value = 0.0f;
    while (file >> value) {
        c.trait.push_back(value);
        for (auto& column : c.covariates) {
            file >> value;
            column.push_back(value);
        }
        double expected = 0.0;
        file >> expected;
        c.expected.push_back(expected);
    }
    return c;
}

// Subjects in groups of one covariate value each, the first `cases` of a
// group being cases. A logistic fit on the covariate gives every subject its
// case status minus the share of cases in its group.
struct Group {
    // The number of subjects, how many of them are cases, and the covariate value they all share.
    std::size_t size;
    std::size_t cases;
    float covariate;
};

struct GroupedSubjects {
    std::vector<float> trait;
    std::vector<float> covariate;
    std::vector<float> scores;
};

// Each subject's score is its case status minus its group's case share: a group {36, 12, x} has
// share 1/3, so its 12 cases get 2/3 and its 24 controls get -1/3.
GroupedSubjects groupedSubjects(const std::vector<Group>& groups) {
    GroupedSubjects subjects;
    for (const Group& group : groups) {
        const float share = static_cast<float>(group.cases) / static_cast<float>(group.size);
        for (std::size_t i = 0; i < group.size; ++i) {
            const float isCase = i < group.cases ? 1.0f : 0.0f;
            subjects.trait.push_back(isCase);
            subjects.covariate.push_back(group.covariate);
            subjects.scores.push_back(isCase - share);
        }
    }
    return subjects;
}

// Takes ownership of the raw pointer that ScoreFactory::create returns.
std::unique_ptr<Score> create(const Covariate& covariates, const Gwas::Phenotype& trait) {
    return std::unique_ptr<Score>(ScoreFactory::create(covariates, trait));
}

// Returns the message of a Gwas::Exception, or "no exception" when the action returns normally;
// other exceptions pass through.
std::string messageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Gwas::Exception& e) {
        return e.what();
    }
    return "no exception";
}

} // namespace

// Both regressions round one double-precision residual to single precision,
// half a float ulp of a value within the scale of the case; the tolerance of
// p float ulps of the scale (p = covariates + 1) leaves room for the
// double-precision fits, which add far less.
TEST(ScoreFactoryTest, ResidualsAgreeWithReferences) {
    // Each name is a case file under the scores test data directory, and the loop checks every
    // subject of every case.
    const char* const names[] = {
        "linear-one-covariate",
        "linear-several-covariates",
        "linear-large-scale",
        "linear-identical-covariates",
        "linear-collinear-covariates",
        "linear-constant-covariate",
        "linear-nearly-collinear-covariates",
        "linear-full-set-of-dummies",
        "logistic-one-covariate",
        "logistic-several-covariates",
        "logistic-large-scale",
        "logistic-unbalanced",
        "logistic-subjects-pressed-to-0-and-1",
        "logistic-heavy-tailed-covariate",
        "logistic-covariate-spread-small-within-most-subjects",
        "logistic-slowly-converging-tail",
        "logistic-nearly-collinear-covariates",
        "logistic-covariates-sharing-a-subject-far-out",
        "logistic-covariates-sharing-a-subject-far-out-unevenly",
        "logistic-one-value-far-out",
        "logistic-one-value-very-far-out",
        "logistic-subjects-far-out-on-indicators",
        "logistic-subject-far-out-held-near-its-side",
        "logistic-far-case-and-control-on-one-side",
        "logistic-nearly-equal-covariates-alone",
        "logistic-nearly-equal-covariates-after-age",
    };
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const ReferenceCase c = readReferenceCase(name);
        // Requires more subjects than the covariates plus the intercept; this also fails when the
        // file could not be read.
        ASSERT_GT(c.expected.size(), c.numCovariates + 1);
        const boost::shared_ptr<Gwas::Phenotype> trait =
            c.kind == "logistic" ? caseCtrl("t", c.trait, 0.5f) : quantitative("t", c.trait);
        const std::unique_ptr<Score> score = create(covariates(c.covariates), *trait);
        // For example, two covariates and scale 100 give 3 * FLT_EPSILON * 100, about 3.6e-5.
        const double tolerance = (c.numCovariates + 1) * static_cast<double>(FLT_EPSILON) * c.scale;
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_NEAR(score->values()[i], c.expected[i], tolerance) << "subject " << i;
        }
    }
}

// Designs that span the same columns have the same least-squares residuals,
// however nearly collinear their covariates, as long as every direction of
// the standardised design stays above 1e-7 of its largest singular value; a
// direction below that is collinear and dropped. The residual is rounded once
// from double precision, so the scores agree to a float ulp or two of the
// trait's largest magnitude.
TEST(ScoreFactoryTest, DesignsSpanningTheSameColumnsGiveTheSameResiduals) {
    const std::vector<float> trait = {0.71875f, -1.28125f, 0.5478515625f, -1.2763671875f,
                                      0.3671875f, -1.2509765625f, 0.54296875f, -1.326171875f,
                                      -0.1875f, -0.572265625f, 0.8935546875f, -0.693359375f,
                                      0.296875f, 0.4609375f, 1.2763671875f, -1.7490234375f};
    const float largestTraitMagnitude = 1.7490234375f;
    std::vector<float> sign, wide, wideNearly, narrow, narrowAboveCut, narrowBelowCut;
    // For i = 1 to 16, d is +1 for odd i and -1 for even i. wideNearly minus wide is exactly d, so
    // {wide, wideNearly} spans the same columns as {wide, sign}. Likewise, narrowAboveCut and
    // narrowBelowCut differ from narrow by 3 and 1 steps of 2^-24 times d; for i = 1, narrow is
    // -15/16.
    for (std::size_t i = 1; i <= trait.size(); ++i) {
        const float d = i % 2 == 1 ? 1.0f : -1.0f;
        sign.push_back(d);
        wide.push_back(2000.0f * static_cast<float>(i));
        wideNearly.push_back(wide.back() + d);
        // Sixteenths below 1, so that steps of 2^-24 are exact; the
        // standardised design's smallest singular value is then about 0.5e-7
        // of its largest per step.
        narrow.push_back(static_cast<float>(2 * static_cast<int>(i) - 17) / 16);
        narrowAboveCut.push_back(narrow.back() + 3 * std::ldexp(d, -24));
        narrowBelowCut.push_back(narrow.back() + std::ldexp(d, -24));
    }
    struct Row {
        const char* what;
        std::vector<std::vector<float>> design;
        std::vector<std::vector<float>> sameSpan;
    };
    const Row rows[] = {
        {"2000 i and 2000 i +- 1, against 2000 i and +-1", {wide, wideNearly}, {wide, sign}},
        {"a direction just above the cut (1.5e-7) counts", {narrow, narrowAboveCut}, {narrow, sign}},
        {"a direction just below the cut (0.5e-7) is dropped", {narrow, narrowBelowCut}, {narrow}},
    };
    // Both scores use the same trait, so any difference comes from the design alone.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::unique_ptr<Score> score = create(covariates(row.design), *quantitative("t", trait));
        const std::unique_ptr<Score> expected = create(covariates(row.sameSpan), *quantitative("t", trait));
        for (std::size_t i = 0; i < trait.size(); ++i) {
            // The tolerance is 2 * FLT_EPSILON * 1.749, about 4.2e-7.
            EXPECT_NEAR(score->values()[i], expected->values()[i], 2 * FLT_EPSILON * largestTraitMagnitude)
                << "subject " << i;
        }
    }
}

// Fits whose scores are known without a reference tool.
TEST(ScoreFactoryTest, KnownFits) {
    // 1e9 and 1e9 + 64 are adjacent single-precision values, 64 apart near 1e9. The case shares
    // are 12/36 = 1/3 and 2/4 = 1/2, so the scores are 2/3 and -1/3 in the first group and 1/2 and
    // -1/2 in the second.
    const GroupedSubjects nearBillion = groupedSubjects({{36, 12, 1e9f}, {4, 2, 1e9f + 64}});
    struct Row {
        const char* what;
        boost::shared_ptr<Gwas::Phenotype> trait;
        std::vector<std::vector<float>> covariates;
        std::vector<float> expected;
        float tolerance;
    };
    // In the first row the trait is exactly 1 + 2 x1 - x2 (1 + 2 - 1 = 2, 1 + 4 = 5, 1 + 6 = 7, 1
    // + 8 - 1 = 8), so every residual is 0. In the second row, each covariate value holds one case
    // and one control, so the scores are plus or minus 0.5. In the third row, the two subjects
    // with value 2 score 2/3 = 1 - 2/6 and the rest score -1/3.
    const Row rows[] = {
        {"two covariates need four subjects (least squares); an exact fit leaves nothing",
         quantitative("t", {2.0f, 5.0f, 7.0f, 8.0f}),
         {{1, 2, 3, 4}, {1, 0, 0, 1}},
         {0, 0, 0, 0},
         1e-5f},
        {"two covariates need four subjects (logistic); no covariate tells the groups apart, so the slopes are 0",
         caseCtrl("t", {1, 0, 0, 1}, 0.5f),
         {{1, 1, 2, 2}, {1, 2, 1, 2}},
         {0.5f, -0.5f, -0.5f, 0.5f},
         1e-6f},
        {"equal covariate means of cases and of all subjects: every score is c - D/n",
         caseCtrl("t", {2, 1, 1, 1, 2, 1}, 1.5f),
         {{1, 1, 2, 2, 3, 3}},
         {2.0f / 3, -1.0f / 3, -1.0f / 3, -1.0f / 3, 2.0f / 3, -1.0f / 3},
         1e-6f},
        // The residuals {1, -2, 1, 1, -2, 1} are orthogonal to the intercept
        // and to the covariate, whose effect is 2 per step of it.
        {"least squares on a covariate in small units",
         quantitative("t", {4, 3, 8, 4, 3, 8}),
         {{-1e-5f, 0, 1e-5f, -1e-5f, 0, 1e-5f}},
         {1, -2, 1, 1, -2, 1},
         1e-5f},
        {"least squares on a covariate far from 0",
         quantitative("t", {4, 3, 8, 4, 3, 8}),
         {{999999, 1000000, 1000001, 999999, 1000000, 1000001}},
         {1, -2, 1, 1, -2, 1},
         1e-5f},
        // Sums of squares of values near 1e9 would lose a spread of this size
        // entirely.
        {"logistic on a covariate that varies little beside its size",
         caseCtrl("t", nearBillion.trait, 0.5f),
         {nearBillion.covariate},
         nearBillion.scores,
         1e-6f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::unique_ptr<Score> score = create(covariates(row.covariates), *row.trait);
        for (std::size_t i = 0; i < row.expected.size(); ++i) {
            EXPECT_NEAR(score->values()[i], row.expected[i], row.tolerance) << "subject " << i;
        }
    }
}

// The last subject's covariate lies far beyond the others', so its linear
// predictor is beyond the range of e^eta: its probability is 1. It is a case,
// and the others overlap, so the fit is theirs alone.
TEST(ScoreFactoryTest, OverflowingLinearPredictorGivesProbabilityOne) {
    // Apart from the far case, the subjects overlap in covariate, so their fit exists; adding the
    // case at covariate 3000 must leave their scores unchanged within 1e-6.
    const std::vector<float> trait = {0, 0, 1, 0, 1, 0, 1, 1};
    const std::vector<float> covariate = {0, 1, 2, 3, 4, 5, 6, 7};
    std::vector<float> traitWithFarCase = trait;
    traitWithFarCase.push_back(1);
    std::vector<float> covariateWithFarCase = covariate;
    covariateWithFarCase.push_back(3000);
    const std::unique_ptr<Score> withoutFarCase = create(covariates({covariate}), *caseCtrl("t", trait, 0.5f));
    const std::unique_ptr<Score> score =
        create(covariates({covariateWithFarCase}), *caseCtrl("t", traitWithFarCase, 0.5f));
    for (std::size_t i = 0; i < trait.size(); ++i) {
        EXPECT_NEAR(score->values()[i], withoutFarCase->values()[i], 1e-6f) << "subject " << i;
    }
    // The far case scores exactly 0: case status 1 minus probability 1.
    EXPECT_EQ(score->values()[trait.size()], 0.0f);
}

// Without covariates a score is the value minus the single-precision mean, so
// the two sides balance and the ratio is -1 up to rounding. A missing value
// enters with the value the reader filled in.
TEST(ScoreFactoryTest, WithoutCovariatesScoresAreDeviationsFromTheMean) {
    // The missing bit is set on the third value, 11, which still enters the mean: (10 + 12 + 11 +
    // 17) / 4 = 12.5.
    const boost::shared_ptr<Gwas::Phenotype> filledIn = quantitative("filled-in", {10.0f, 12.0f, 11.0f, 17.0f});
    boost::dynamic_bitset<> missing(4);
    missing[2] = true;
    const boost::shared_ptr<Gwas::Phenotype> traits[] = {
        quantitative("height", {1.5f, 2.25f, -0.75f, 3.0f, 0.1f}),
        caseCtrl("status", {2, 1, 1, 2, 2, 1, 1}, 1.5f),
        boost::make_shared<Gwas::Phenotype>("filled-in", filledIn->subjects(), filledIn->values(), missing),
    };
    for (const auto& trait : traits) {
        SCOPED_TRACE(trait->name());
        const std::size_t n = trait->missing().size();
        const std::unique_ptr<Score> score(ScoreFactory::create(*trait));
        // Sums in float in subject order, and the scores are then compared for exact equality, so
        // the test expects the score to subtract a single-precision mean formed the same way.
        float sum = 0.0f;
        for (std::size_t i = 0; i < n; ++i) {
            sum += trait->values()[i];
        }
        const float mean = sum / static_cast<float>(n);
        double scoreSum = 0.0;
        for (std::size_t i = 0; i < n; ++i) {
            EXPECT_EQ(score->values()[i], trait->values()[i] - mean) << "subject " << i;
            scoreSum += static_cast<double>(score->values()[i]);
        }
        // In double precision the deviations add up to zero within 1e-5.
        EXPECT_NEAR(scoreSum, 0.0, 1e-5);
        EXPECT_NEAR(score->ratio(), -1.0f, 1e-5f);
    }
}

// Even 3e38, near the top of the float range, must come through bit for bit.
TEST(ScoreFactoryTest, TraitValuesServeAsScoresUnchanged) {
    const boost::shared_ptr<Gwas::Phenotype> trait = quantitative("given", {-1.5f, 0.0f, 3e38f, -0.25f});
    const std::unique_ptr<Score> score(ScoreFactory::createFromValues(*trait));
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(score->values()[i], trait->values()[i]) << "subject " << i;
    }
}

// All three ways of creating a score must keep the trait's name, subjects map and missing bits,
// set the threshold to 0, and hold the values in an array of their own.
TEST(ScoreFactoryTest, ScoreKeepsTheTraitsNameSubjectsAndMissingBitsWithThresholdZero) {
    boost::shared_ptr<Gwas::Phenotype> trait = quantitative("bmi", {20, 25, 30, 22});
    boost::dynamic_bitset<> missing(4);
    missing[2] = true;
    trait = boost::make_shared<Gwas::Phenotype>("bmi", trait->subjects(), trait->values(), missing);
    const std::unique_ptr<Score> scores[] = {
        std::unique_ptr<Score>(ScoreFactory::create(*trait)),
        create(covariates({{1, 2, 4, 3}}), *trait),
        std::unique_ptr<Score>(ScoreFactory::createFromValues(*trait)),
    };
    for (const auto& score : scores) {
        EXPECT_EQ(score->name(), "bmi");
        EXPECT_EQ(score->subjects(), trait->subjects());
        EXPECT_EQ(score->missing(), missing);
        EXPECT_EQ(score->threshold(), 0.0f);
        // shared_array's != compares the stored pointers, so this checks that the score's array is
        // a different one from the trait's.
        EXPECT_NE(score->values(), trait->values());
    }
}

TEST(ScoreFactoryTest, ScoresThatCannotBeComputedEndWithAMessageNamingTheTrait) {
    // 3e38 fits in single precision, but two such values add up past its largest value of about
    // 3.4e38.
    const float huge = 3e38f;
    // The first covariate is the sum of the other two rounded to single
    // precision: elimination in this order meets no small pivot.
    static const std::vector<std::vector<float>> sumBeforeItsParts = {
        {70.9988098f, 80.9991913f, 9.00038242f, 99.0028458f, 1.99645448f, 2.00168467f, 9.0005827f, 83.9986877f,
         2.00145054f, 1.99851108f},
        {71, 81, 9, 99, 2, 2, 9, 84, 2, 2},
        {-0.00118754874f, -0.000807001896f, 0.000382744271f, 0.00284783123f, -0.00354548334f, 0.00168467732f,
         0.000582497742f, -0.00131035817f, 0.00145058765f, -0.00148892729f}};
    static const std::vector<float> sumTrait = {0, 0, 1, 1, 1, 0, 0, 0, 0, 0};
    struct Row {
        const char* what;
        std::function<void()> action;
        const char* message;
    };
    const Row rows[] = {
        {"two covariates, three subjects",
         [] {
             // The message asks for two more subjects than covariates, and three subjects with two
             // covariates fall short of that.
             create(covariates({{1, 2, 3}, {3, 1, 2}}), *quantitative("t", {1, 2, 3}));
         },
         "There're too few subjects,  the number of subjects should be two more than the number of covariates."},
        {"no cases",
         [] {
             create(covariates({{1, 2, 3}}), *caseCtrl("affected", {0, 0, 0}, 0.5f));
         },
         "The scores of trait 'affected' cannot be computed: the trait has no cases, so the logistic regression "
         "has no solution."},
        {"no controls",
         [] {
             create(covariates({{1, 2, 3}}), *caseCtrl("affected", {1, 1, 1}, 0.5f));
         },
         "The scores of trait 'affected' cannot be computed: the trait has no controls, so the logistic regression "
         "has no solution."},
        {"covariate without spread",
         [] {
             // The second covariate is 5 for every subject, and the message names it '#c2'.
             create(covariates({{1, 2, 3, 4}, {5, 5, 5, 5}}), *caseCtrl("affected", {1, 0, 0, 1}, 0.5f));
         },
         "The scores of trait 'affected' cannot be computed: the covariate '#c2' has the same value for every "
         "subject."},
        {"identical covariates",
         [] {
             create(covariates({{1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}}), *caseCtrl("affected", {1, 0, 1, 0, 0}, 0.5f));
         },
         "The scores of trait 'affected' cannot be computed: the covariates are collinear, so the logistic "
         "regression meets a singular system."},
        {"a covariate that separates the cases from the controls",
         [] {
             // Every case has a covariate above 9 and every control one below 1, so the covariate
             // separates them completely.
             create(covariates({{9.5f, 0.3f, 10.2f, 9.8f, -0.4f, 0.6f, 10.7f, -0.2f}}),
                    *caseCtrl("affected", {1, 0, 1, 1, 0, 0, 1, 0}, 0.5f));
         },
         "The scores of trait 'affected' cannot be computed: the covariates separate the cases from the controls, "
         "so the logistic regression has no solution."},
        {"collinear covariates, equal only up to single-precision rounding",
         [] {
             // y is 0.1 x - 7 computed in single precision, so it is collinear with x only up to
             // rounding.
             const std::vector<float> x = {9.1f, 12.7f, 7.3f, 10.9f, 8.2f, 11.4f, 13.3f, 6.6f};
             std::vector<float> y;
             for (float v : x) {
                 y.push_back(0.1f * v - 7.0f);
             }
             create(covariates({x, y}), *caseCtrl("affected", {1, 0, 1, 0, 0, 1, 1, 0}, 0.5f));
         },
         "The scores of trait 'affected' cannot be computed: the covariates are collinear, so the logistic "
         "regression meets a singular system."},
        {"collinear covariates, one the sum of the others up to single-precision rounding",
         [] {
             // sum is x + z rounded to float, which gives a third column collinear with the first
             // two up to rounding.
             const std::vector<float> x = {9.1f, 12.7f, 7.3f, 10.9f, 8.2f, 11.4f, 13.3f, 6.6f, 10.2f, 7.7f};
             const std::vector<float> z = {0.31f, -1.2f, 0.77f, 0.05f, -0.66f, 1.9f, -0.12f, 0.44f, -1.7f, 0.9f};
             std::vector<float> sum;
             for (std::size_t i = 0; i < x.size(); ++i) {
                 sum.push_back(x[i] + z[i]);
             }
             create(covariates({x, z, sum}), *caseCtrl("affected", {1, 0, 1, 0, 0, 1, 1, 0, 0, 1}, 0.5f));
         },
         "The scores of trait 'affected' cannot be computed: the covariates are collinear, so the logistic "
         "regression meets a singular system."},
        {"collinear covariates, the first the sum of the others in single precision",
         [] {
             create(covariates(sumBeforeItsParts), *caseCtrl("affected", sumTrait, 0.5f));
         },
         "The scores of trait 'affected' cannot be computed: the covariates are collinear, so the logistic "
         "regression meets a singular system."},
        {"collinear covariates, the last the sum of the others in single precision",
         [] {
             // The same columns as the previous row, reordered so that the sum comes last.
             create(covariates({sumBeforeItsParts[1], sumBeforeItsParts[2], sumBeforeItsParts[0]}),
                    *caseCtrl("affected", sumTrait, 0.5f));
         },
         "The scores of trait 'affected' cannot be computed: the covariates are collinear, so the logistic "
         "regression meets a singular system."},
        {"least-squares residual beyond single precision",
         [huge] {
             // Six values of 3e38 against one of -3e38 leave residuals far beyond the float range.
             create(covariates({{1, 2, 1, 2, 1, 2, 1}}),
                    *quantitative("weight", {huge, huge, huge, huge, huge, huge, -huge}));
         },
         "The scores of trait 'weight' cannot be computed: a score is beyond the range of single-precision "
         "numbers."},
        {"sum beyond single precision without covariates",
         [huge] {
             // The two 3e38 values already add up past the float range before the mean can be
             // formed.
             std::unique_ptr<Score>(ScoreFactory::create(*quantitative("weight", {huge, huge, -huge})));
         },
         "The scores of trait 'weight' cannot be computed: a score is beyond the range of single-precision "
         "numbers."},
        {"finite deviations from the mean whose magnitudes add up beyond single precision",
         [] {
             // Each value and its deviation from the mean of 0 is finite, but their magnitudes
             // total 8e38.
             std::unique_ptr<Score>(ScoreFactory::create(*quantitative("weight", {2e38f, -2e38f, 2e38f, -2e38f})));
         },
         "The scores of trait 'weight' cannot be computed: the sum of the absolute values of the scores is beyond "
         "the range of single-precision numbers."},
        {"trait values as scores whose magnitudes add up beyond single precision",
         [huge] {
             // The magnitudes total 6e38 + 1, which is beyond the float range.
             std::unique_ptr<Score>(ScoreFactory::createFromValues(*quantitative("given", {huge, -huge, 1.0f})));
         },
         "The scores of trait 'given' cannot be computed: the sum of the absolute values of the scores is beyond "
         "the range of single-precision numbers."},
    };
    // A row whose action throws nothing compares "no exception" with the expected message and
    // fails.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(messageOf(row.action), row.message);
    }
}
