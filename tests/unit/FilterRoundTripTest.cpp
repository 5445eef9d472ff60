#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "ReaderTestSupport.h"
#include "data/GenotypeText.h"

namespace {

struct RoundTripCase {
    const char* layout;
    bool numeric; // --out-geno-as-num
};

void runFilter(const std::string& arguments) {
    const std::string command = std::string(VORQ_BIN_DIR) + "/filter " + arguments + " > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

class FilterRoundTrip : public testing::TestWithParam<RoundTripCase> {};

// What filter writes reads back as the kept part of what it read: the kept
// SNPs in their order with their locations, every subject in its order, the
// same codes (an allele form learns every SNP's alleles in the same order
// from the written file, also a SNP whose first genotype is a heterozygote).
TEST_P(FilterRoundTrip, WrittenDataReadsBackAsTheKeptData) {
    TestFiles files;
    const std::string prefix = generateData(files, GetParam().layout, 40, 30);
    const std::set<std::string> kicked = {"rs1", "rs7", "rs8", "rs23", "rs40"};
    files.write("kick.txt", "rs7 rs1\nrs23\trs8\r\nrs40\n");
    const std::string numeric = GetParam().numeric ? " --out-geno-as-num" : "";
    runFilter("--geno " + prefix + "-genotype.txt --map " + prefix + "-map.txt --pheno " + prefix +
              "-phenotype.txt --kick-snps " + files.path("kick.txt") + " --out-geno " + files.path("once.txt") +
              " --out-map " + files.path("once-map.txt") + numeric);

    const Gwas::Data read = readQuietly(Options()
                                            .set("geno", prefix + "-genotype.txt")
                                            .set("map", prefix + "-map.txt")
                                            .set("pheno", prefix + "-phenotype.txt"));
    const Gwas::Data written =
        readQuietly(Options().set("geno", files.path("once.txt")).set("map", files.path("once-map.txt")));
    const Gwas::Genotype& in = *read.genotype;
    const Gwas::Genotype& out = *written.genotype;
    ASSERT_EQ(out.numSnps(), in.numSnps() - kicked.size());
    ASSERT_EQ(out.numSubjects(), in.numSubjects());
    for (unsigned int k = 0; k < in.numSubjects(); ++k) {
        EXPECT_EQ(out.subjectName(k), in.subjectName(k));
    }
    unsigned int j = 0;
    for (unsigned int i = 0; i < in.numSnps(); ++i) {
        if (kicked.count(in.snpName(i))) {
            continue;
        }
        SCOPED_TRACE(in.snpName(i));
        EXPECT_EQ(out.snpName(j), in.snpName(i));
        EXPECT_EQ(out.snpLocations().chrs[j], in.snpLocations().chrs[i]);
        EXPECT_EQ(out.snpLocations().bps[j], in.snpLocations().bps[i]);
        for (unsigned int k = 0; k < in.numSubjects(); ++k) {
            EXPECT_EQ(out.code(k, j), in.code(k, i)) << "subject " << k;
        }
        ++j;
    }

    // Run on its own output without any criterion, filter writes it again
    // byte for byte.
    runFilter("--geno " + files.path("once.txt") + " --map " + files.path("once-map.txt") + " --out-geno " +
              files.path("twice.txt") + " --out-map " + files.path("twice-map.txt"));
    EXPECT_EQ(files.read("twice.txt"), files.read("once.txt"));
    EXPECT_EQ(files.read("twice-map.txt"), files.read("once-map.txt"));
}

INSTANTIATE_TEST_SUITE_P(Layouts, FilterRoundTrip,
                         testing::Values(RoundTripCase{"Mk", false}, RoundTripCase{"Ind", false},
                                         RoundTripCase{"Mk-Allele", false}, RoundTripCase{"Ind-Allele", false},
                                         RoundTripCase{"Mk", true}, RoundTripCase{"Mk-Allele", true}),
                         [](const testing::TestParamInfo<RoundTripCase>& row) {
                             std::string name = row.param.layout;
                             name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
                             return name + (row.param.numeric ? "WrittenAsNumbers" : "");
                         });

} // namespace
