/*
 * Checks that the filter program's Muldavre-like writers lose nothing from native data. A
 * generated native data set is read in-process and written by the filter binary as a Muldavre data
 * file and map file. Those files are then read back and compared with the first read, value by
 * value. Filter must run after the first read and before the second, since the second read takes
 * the files it writes. Each native genotype layout, given as the header corner word, is one
 * instantiation, and a last filter pass checks that the data file comes out the same when written
 * again.
 */
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "ReaderTestSupport.h"

namespace {

// Runs the built filter program with these arguments and its output discarded, failing unless the
// shell reports a zero exit status; the command is printed with the failure. ASSERT_EQ only
// returns from this helper, so the calling test carries on after a failed run.
void runFilter(const std::string& arguments) {
    const std::string command = std::string(VORQ_BIN_DIR) + "/filter " + arguments + " > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

class MuldavreRoundTrip : public testing::TestWithParam<const char*> {};

// Native files written as a Muldavre-like data file and map file read back as
// the same data: every genotype, location and phenotype value (bit for bit,
// however many digits it needs) and every missing flag. Written again from
// its own output, the data file comes out byte for byte the same.
TEST_P(MuldavreRoundTrip, DataFileReadsBackAsTheDataWritten) {
    TestFiles files;
    const std::string prefix = generateData(files, GetParam(), 40, 30);
    const Gwas::Data read = readQuietly(Options()
                                            .set("geno", prefix + "-genotype.txt")
                                            .set("map", prefix + "-map.txt")
                                            .set("pheno", prefix + "-phenotype.txt"));
    runFilter("--geno " + prefix + "-genotype.txt --map " + prefix + "-map.txt --pheno " + prefix +
              "-phenotype.txt --out-muldavre-data " + files.path("once.txt") + " --out-muldavre-map " +
              files.path("once-map.txt"));
    const Gwas::Data written = readQuietly(
        Options().set("muldavre-data", files.path("once.txt")).set("muldavre-map", files.path("once-map.txt")));

    const Gwas::Genotype& in = *read.genotype;
    const Gwas::Genotype& out = *written.genotype;
    ASSERT_EQ(out.numSnps(), in.numSnps());
    ASSERT_EQ(out.numSubjects(), in.numSubjects());
    for (unsigned int i = 0; i < in.numSnps(); ++i) {
        EXPECT_EQ(out.snpName(i), in.snpName(i));
        EXPECT_EQ(out.snpLocations().chrs[i], in.snpLocations().chrs[i]);
        EXPECT_EQ(out.snpLocations().bps[i], in.snpLocations().bps[i]);
        for (unsigned int k = 0; k < in.numSubjects(); ++k) {
            // Genotypes are compared as the text each side's form gives for its code, not as raw
            // codes, so two reads that number the same genotype differently still compare equal.
            EXPECT_EQ(written.genotypeText->text(out.code(k, i), i), read.genotypeText->text(in.code(k, i), i));
        }
    }
    ASSERT_EQ(written.phenotypes.size(), read.phenotypes.size());
    EXPECT_EQ(written.numCovariates, read.numCovariates);
    for (std::size_t p = 0; p < read.phenotypes.size(); ++p) {
        const Gwas::Phenotype& before = *read.phenotypes[p];
        const Gwas::Phenotype& after = *written.phenotypes[p];
        EXPECT_EQ(after.name(), before.name());
        EXPECT_EQ(after.missing(), before.missing());
        for (unsigned int k = 0; k < in.numSubjects(); ++k) {
            EXPECT_EQ(after.subjectName(k), before.subjectName(k));
            const float a = after.values()[k];
            const float b = before.values()[k];
            // memcmp compares the floats bit for bit, so 0 against -0, or a value one bit off,
            // fails. A missing value is skipped, because its stored number is not part of the
            // data.
            EXPECT_TRUE(before.missing()[k] || std::memcmp(&a, &b, sizeof a) == 0)
                << before.name() << " " << before.subjectName(k) << ": " << b << " read back as " << a;
        }
    }

    runFilter("--muldavre-data " + files.path("once.txt") + " --out-muldavre-data " + files.path("twice.txt"));
    EXPECT_EQ(files.read("twice.txt"), files.read("once.txt"));
}

INSTANTIATE_TEST_SUITE_P(Layouts, MuldavreRoundTrip, testing::Values("Mk", "Ind", "Mk-Allele", "Ind-Allele"),
                         [](const testing::TestParamInfo<const char*>& row) {
                             // gtest test names allow only letters, digits and underscores, so the
                             // dashes are dropped: "Mk-Allele" names the test MkAllele.
                             std::string name = row.param;
                             name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
                             return name;
                         });

} // namespace
