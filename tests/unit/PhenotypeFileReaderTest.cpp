/*
 * Checks how the native phenotype reader turns a text file into Phenotype objects. readPhenotypes
 * writes content into a temporary TestFiles directory and parses it through
 * PhenotypeFactory::createByNative. The file-level tests instead go through
 * DataInternal::readPhenotypeFile or readingError with an Options map. Each table row gets its own
 * TestFiles, so every case starts from a fresh file. The tests pin down which columns become
 * case-control phenotypes and with what threshold, how missing tokens are filled, how covariate
 * columns are ordered, and the exact wording and line number of each error message.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ReaderTestSupport.h"
#include "data/Exception.h"
#include "data/PhenotypeFactory.h"
#include "data/PhenotypeFactoryInternal.h"

namespace {

// The TestFiles must outlive the call, because its destructor removes the directory holding the
// written file.
std::vector<boost::shared_ptr<Gwas::Phenotype>> readPhenotypes(const TestFiles& files, const std::string& content) {
    const std::string fileName = files.write("p.txt", content);
    return Gwas::PhenotypeFactory::createByNative(fileName.c_str());
}

// A file of one column with these values, one row per value.
std::string oneColumn(const std::vector<std::string>& values) {
    // The header names the subject column ID and one phenotype trait, and subjects are numbered
    // from S1, so {"1", "."} gives "ID trait\nS1 1\nS2 .\n".
    std::string content = "ID trait\n";
    for (std::size_t k = 0; k < values.size(); ++k) {
        content += "S" + std::to_string(k + 1) + " " + values[k] + "\n";
    }
    return content;
}

// One row of the column table holds the tokens written to the file and whether the column must
// read as case-control. It also holds the threshold expected in that case and each subject's value
// after missing ones are filled.
struct ColumnCase {
    const char* description;
    std::vector<std::string> tokens;
    bool caseControl;
    float threshold;
    std::vector<float> values;
};

TEST(PhenotypeColumn, ClassThresholdAndFilledValues) {
    // In the first row the two distinct values 1 and 2 give the midpoint 1.5 as threshold, and the
    // missing fourth subject takes 2 because 2 occurs three times and 1 twice. With three distinct
    // values the column is not case-control, and the gap takes the mean, (1+2+3)/3 = 2.
    const ColumnCase cases[] = {
        {"two values, midpoint, majority fill", {"1", "1", "2", ".", "2", "2"}, true, 1.5f, {1, 1, 2, 2, 2, 2}},
        {"a tie fills the lower value", {"1", ".", "2"}, true, 1.5f, {1, 1, 2}},
        {"a tie the other way round", {"3", "1", "?", "N/A"}, true, 2.0f, {3, 1, 1, 1}},
        {"majority of the lower value", {"0", "0", "1", "-"}, true, 0.5f, {0, 0, 1, 0}},
        {"three values fill the mean", {"1", "2", "3", "."}, false, 0, {1, 2, 3, 2}},
        {"the mean in single precision", {"0.1", "0.2", "0.4", "."}, false, 0,
         {0.1f, 0.2f, 0.4f, (0.1f + 0.2f + 0.4f) / 3.0f}},
        {"every value missing", {".", "?", "-"}, true, 0, {0, 0, 0}},
        {"a single value", {"5", "5", "."}, true, 2.5f, {5, 5, 5}},
        {"a single negative value", {"-4", "-4"}, true, -2.0f, {-4, -4}},
        {"values within 1e-6 are one", {"1.0", "1.0000005", "1.0"}, true, 0.5f, {1.0f, 1.0000005f, 1.0f}},
        {"values 1e-5 apart are two", {"1.0", "1.00001"}, true, (1.0f + 1.00001f) * 0.5f, {1.0f, 1.00001f}},
        {"within 1e-6 of the first value met", {"2", "1", "1.0000009", "1.0000018"}, false, 0,
         {2, 1, 1.0000009f, 1.0000018f}},
        {"numbers in every written form", {"+1", "-.5", "5.", "1e1", "2.5E-1"}, false, 0, {1, -0.5f, 5, 10, 0.25f}},
    };
    for (const ColumnCase& c : cases) {
        SCOPED_TRACE(c.description);
        TestFiles files;
        const auto phenotypes = readPhenotypes(files, oneColumn(c.tokens));
        ASSERT_EQ(phenotypes.size(), 1u);
        const Gwas::Phenotype& phenotype = *phenotypes[0];
        // The kind of phenotype is told by its dynamic type; only a CaseCtrlPhenotype has a
        // threshold to compare.
        const auto* caseControl = dynamic_cast<const Gwas::CaseCtrlPhenotype*>(&phenotype);
        EXPECT_EQ(caseControl != nullptr, c.caseControl);
        if (caseControl) {
            // Compared exactly, so the expected thresholds are written as the same
            // single-precision expressions, such as (1.0f + 1.00001f) * 0.5f.
            EXPECT_EQ(caseControl->threshold(), c.threshold);
        }
        // The missing flags must cover every token, missing ones included, before values are
        // indexed by subject.
        ASSERT_EQ(phenotype.missing().size(), c.tokens.size());
        for (std::size_t k = 0; k < c.tokens.size(); ++k) {
            EXPECT_EQ(phenotype.values()[k], c.values[k]) << "subject " << k;
            // Only these four tokens count as missing; every other token in the table is meant to
            // parse as a number.
            const bool missing = c.tokens[k] == "." || c.tokens[k] == "?" || c.tokens[k] == "-" ||
                                 c.tokens[k] == "N/A";
            EXPECT_EQ(phenotype.missing()[k], missing) << "subject " << k;
        }
    }
}

TEST(PhenotypeFile, CovariatesComeFirstInHeaderOrder) {
    TestFiles files;
    Gwas::Data data;
    // Columns whose names begin with # are covariates. The test expects them moved ahead of the
    // other phenotypes, with each group kept in header order and numCovariates counting them.
    DataInternal::readPhenotypeFile(data, Options()
                                              .set("pheno", files.write("p.txt", "ID #age trait #sex qt\n"
                                                                                 "S1 30 1 0 1.5\nS2 40 2 1 2.5\n"))
                                              .map());
    std::vector<std::string> names;
    for (const auto& phenotype : data.phenotypes) {
        names.push_back(phenotype->name());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"#age", "#sex", "trait", "qt"}));
    EXPECT_EQ(data.numCovariates, 2u);
    // Phenotypes read from one file share one subject list, so comparing the first with the last
    // checks it.
    EXPECT_EQ(data.phenotypes[0]->subjects(), data.phenotypes[3]->subjects());
}

TEST(PhenotypeFile, NoOptionReadsNothing) {
    Gwas::Data data;
    // Without a pheno option the reader leaves Data empty instead of failing.
    DataInternal::readPhenotypeFile(data, Options().map());
    EXPECT_TRUE(data.phenotypes.empty());
    EXPECT_EQ(data.numCovariates, 0u);
}

TEST(PhenotypeFile, ExtraTokensAndWindowsLineEndsAreRead) {
    TestFiles files;
    // A leading blank line, a blank line between rows and \r\n line ends are all skipped. The two
    // tokens beyond the named columns on the S1 row are not an error.
    const auto phenotypes = readPhenotypes(files, "\r\nID a b\r\nS1 1 2 3 4\r\n\r\nS2 5 6\r\n");
    ASSERT_EQ(phenotypes.size(), 2u);
    EXPECT_EQ(phenotypes[1]->name(), "b");
    EXPECT_EQ(phenotypes[1]->values()[1], 6);
    EXPECT_EQ(phenotypes[1]->subjectName(1), "S2");
}

struct FaultCase {
    const char* content;
    // Lines count from 1.
    unsigned int lineNo; // 0: no line in the prefix
    std::string message;
};

TEST(PhenotypeFile, ReportsEachFaultWithItsLine) {
    const std::string badValue = "' is not a valid phenotype value. Please make sure that every phenotype value is an "
                                 "integer or a floating point number. Missing values should be denoted by ., ?, - or "
                                 "N/A.";
    const FaultCase cases[] = {
        {"", 0, "The file is empty."},
        {" \n\t\n", 0, "The file is empty."},
        {"\nID\nS1 1\n", 2, "No phenotype name is read."},
        {"ID a b a\nS1 1 2 3\n", 1, "The phenotype name 'a' is duplicated."},
        {"ID a\n\n", 1, "No subject is read."},
        {"ID a\nS1 1\nS2 2\nS1 3\n", 1, "The subject 'S1' is duplicated."},
        // The subject column is checked before any value.
        {"ID a\nS1 x\nS1 1\n", 1, "The subject 'S1' is duplicated."},
        {"ID a b\nS1 1 2\n\nS2 1\n", 4,
         "Unable to read the phenotype value of subject 'S2', phenotype 'b', unexpected end-of-line is met."},
        {"ID a\nS1 1\nS2 NA\n", 3, "'NA" + badValue},
        {"ID a\nS1 n/a\n", 2, "'n/a" + badValue},
        {"ID a\nS1 1.5x\n", 2, "'1.5x" + badValue},
        {"ID a\nS1 1,5\n", 2, "'1,5" + badValue},
        {"ID a\nS1 1e39\n", 2, "'1e39" + badValue},
        // Stream syntax only: no hexadecimal, no exponent without digits.
        {"ID a\nS1 0x10\n", 2, "'0x10" + badValue},
        {"ID a\nS1 e5\n", 2, "'e5" + badValue},
        {"ID a\nS1 1e\n", 2, "'1e" + badValue},
        {"ID a\nS1 1E+\n", 2, "'1E+" + badValue},
        {"ID a\nS1 --1\n", 2, "'--1" + badValue},
        // Values that are not finite would poison every sum they reach.
        {"ID a\nS1 nan\n", 2, "'nan" + badValue},
        {"ID a\nS1 NaN\n", 2, "'NaN" + badValue},
        {"ID a\nS1 inf\n", 2, "'inf" + badValue},
        {"ID a\nS1 -inf\n", 2, "'-inf" + badValue},
        {"ID a\nS1 infinity\n", 2, "'infinity" + badValue},
        {"ID a b\nS1 1 -INF\n", 2, "'-INF" + badValue},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.content);
        TestFiles files;
        const std::string fileName = files.write("p.txt", c.content);
        // readingError goes through readInputData, so each message is the whole exception text:
        // the prefix that fileErrorPrefix rebuilds, followed by the fault.
        EXPECT_EQ(readingError(Options().set("pheno", fileName)),
                  fileErrorPrefix("phenotype", fileName, c.lineNo) + c.message);
    }
}

TEST(PhenotypeFile, AllCovariatesAndMissingFile) {
    TestFiles files;
    const std::string fileName = files.write("p.txt", "ID #age #sex\nS1 1 2\n");
    // A file in which every phenotype is a covariate is rejected with the prefix that names no
    // line, as is a path that cannot be opened.
    EXPECT_EQ(readingError(Options().set("pheno", fileName)),
              "An error is detected when the program is reading the phenotype file '" + fileName +
                  "': All the phenotypes are covariates. Notice that all the phenotypes whose names begin with # "
                  "will serve as covariates, other phenotypes will serve as the one you want to analyze.");
    const std::string absent = files.path("absent.txt");
    EXPECT_EQ(readingError(Options().set("pheno", absent)),
              "An error is detected when the program is reading the phenotype file '" + absent +
                  "': Unable to open the file.");
}

} // namespace
