/*
 * Checks the parsers for the _TraitNumber, _Chromosomes, _TotalSnps and marker-code headers, and
 * the factory that turns per-chromosome SNP counts into SNP locations. Each parser is called
 * directly on token ranges, and faults are compared by their exact message text. The chromosome
 * list built by readChromosomes is the same list of (chromosome, count) pairs that fillTotalSnps
 * fills in and that ChrsHeadersSnpLocationsFactory expands into one entry per SNP.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/ChrsHeadersSnpLocationsFactory.h"
#include "data/DataFileExceptions.h"
#include "data/GeneralExceptions.h"
#include "data/MuldavreHeadersInternal.h"
#include "data/NameIdxMapInternal.h"

namespace {

typedef std::vector<std::string> Tokens;

// The message of what the call throws, or "no error".
template <class Call>
std::string errorOf(Call call) {
    try {
        call();
    } catch (const Gwas::Exception& e) {
        return e.what();
    }
    return "no error";
}

TEST(MuldavreHeaders, TraitNumber) {
    // A leading '+' is accepted and tokens after the number are ignored; 4294967295 is the largest
    // count taken.
    EXPECT_EQ(MuldavreInternal::parseNumTraits({"_TraitNumber", "+2"}), 2u);
    EXPECT_EQ(MuldavreInternal::parseNumTraits({"_TraitNumber", "1", "extra"}), 1u);
    EXPECT_EQ(MuldavreInternal::parseNumTraits({"_TraitNumber", "4294967295"}), 4294967295u);
    EXPECT_EQ(errorOf([] { MuldavreInternal::parseNumTraits({"_TraitNumber"}); }), "No trait number is read.");
    // Zero in either sign, negatives, non-digits, decimals and the first value past the 32-bit
    // range all give the same message, which the streamed token identifies on failure.
    for (const char* bad : {"0", "-0", "-1", "x", "1.0", "4294967296"}) {
        EXPECT_EQ(errorOf([bad] {
                      MuldavreInternal::parseNumTraits({"_TraitNumber", bad});
                  }),
                  "The trait number is invalid, please make sure it is a positive integer.")
            << bad;
    }
}

Gwas::ChrsHeaders chromosomesOf(const Tokens& tokens) {
    return MuldavreInternal::readChromosomes(tokens.begin(), tokens.end());
}

// The first token is a count that is never checked against the Chr tokens: "3" before two
// chromosomes passes, and so does the non-numeric "x".
TEST(MuldavreHeaders, ChromosomesTakeTheChrTokensAndPassOverTheFirst) {
    // Every chromosome starts with a SNP count of 0 until _TotalSnps fills it.
    EXPECT_EQ(chromosomesOf({"3", "Chr1", "Chr2"}), Gwas::ChrsHeaders({{1, 0}, {2, 0}}));
    EXPECT_EQ(chromosomesOf({"1", "Chr1"}), Gwas::ChrsHeaders({{1, 0}}));
    // Duplicate chromosomes are kept in their order, and a '+' after "Chr" is allowed.
    EXPECT_EQ(chromosomesOf({"x", "Chr0", "Chr255", "Chr+7", "Chr0"}),
              Gwas::ChrsHeaders({{0, 0}, {255, 0}, {7, 0}, {0, 0}}));
    const std::string invalid =
        "The _Chromosomes header is invalid. There should be at least two columns following _Chromosomes. The first "
        "column is the number of chromosomes, which should be a positive integer N. Following N should be N columns, "
        "each of which is in the form of Chr<n>, where <n> is an integer between 0 and 255 inclusively.";
    // With no tokens, or with only one token, there is no count followed by at least one Chr
    // column, so both fail.
    EXPECT_EQ(errorOf([] { chromosomesOf({}); }), invalid);
    EXPECT_EQ(errorOf([] { chromosomesOf({"Chr1"}); }), invalid);
    // The prefix is case-sensitive and exact, the number must be 0 to 255 with nothing trailing,
    // and a bare number is not accepted.
    for (const char* bad : {"chr1", "Chr", "Ch1", "Chr256", "Chr1a", "Chr-1", "CHR1", "1"}) {
        EXPECT_EQ(errorOf([bad] { chromosomesOf({"2", "Chr1", bad}); }), invalid) << bad;
    }
}

TEST(MuldavreHeaders, TotalSnpsFillsTheCountsInOrder) {
    Gwas::ChrsHeaders chromosomes = {{1, 0}, {2, 0}};
    // The first token is the total and is skipped; the rest fill the counts in chromosome order,
    // so Chr1 gets 4 and Chr2 gets 5.
    const Tokens counts = {"9", "4", "+5"};
    MuldavreInternal::fillTotalSnps(chromosomes, counts.begin(), counts.end());
    EXPECT_EQ(chromosomes, Gwas::ChrsHeaders({{1, 4}, {2, 5}}));
    // The total is not looked at.
    const Tokens wrongTotal = {"10", "0", "4294967295"};
    MuldavreInternal::fillTotalSnps(chromosomes, wrongTotal.begin(), wrongTotal.end());
    // The earlier counts 4 and 5 are replaced, not added to, and both 0 and 4294967295 fit.
    EXPECT_EQ(chromosomes, Gwas::ChrsHeaders({{1, 0}, {2, 4294967295u}}));
}

TEST(MuldavreHeaders, TotalSnpsFaults) {
    // The chromosome list is taken by value so each call works on its own copy.
    const auto fill = [](Gwas::ChrsHeaders chromosomes, const Tokens& tokens) {
        return errorOf([&] { MuldavreInternal::fillTotalSnps(chromosomes, tokens.begin(), tokens.end()); });
    };
    const Gwas::ChrsHeaders two = {{1, 0}, {2, 0}};
    EXPECT_EQ(fill({}, {"1", "1"}), "Before _TotalSnps there should be a _Chromosomes header.");
    // Column counts in these messages include the total column, so two chromosomes expect 3
    // columns.
    EXPECT_EQ(fill(two, {"9", "4"}),
              "The _Chromosomes header contains 3 columns, but the _TotalSnps header contains 2 columns.");
    EXPECT_EQ(fill(two, {"9", "4", "5", "6"}),
              "The _Chromosomes header contains 3 columns, but the _TotalSnps header contains 4 columns.");
    EXPECT_EQ(fill({{1, 0}}, {}),
              "The _Chromosomes header contains 2 columns, but the _TotalSnps header contains 0 column.");
    // A bad count is named by its own text in the message.
    for (const char* bad : {"-1", "x", "4294967296", "1.5"}) {
        EXPECT_EQ(fill(two, {"9", "4", bad}),
                  std::string(bad) + " is not a valid number of markers, please make sure that it is an unsigned "
                                     "integer.");
    }
}

struct MarkerCodeCase {
    Tokens tokens;
    const char* result; // "P1 F1 P2", or the message
};

TEST(MuldavreHeaders, MarkerCodes) {
    // Keys may come in any order, unknown keys such as Q are ignored, and the value keeps
    // everything after the first '=' ("a=b"). Keys are case-sensitive, so "p1" is ignored like Q.
    // A repeated key fails even with the same value, and it does so before any check for an absent
    // key. An absent P1 is reported ahead of F1 and P2. Equal values among the three codes
    // conflict. "." is reserved for missing genotypes and is refused even while the other keys are
    // still unset.
    const MarkerCodeCase cases[] = {
        {{"P1=A", "F1=H", "P2=B"}, "A H B"},
        {{"P2=bb", "Q=1", "P1=aa", "F1=a=b"}, "aa a=b bb"},
        {{"P1=A", "P2=B"}, "F1 is not set yet."},
        {{}, "P1 is not set yet."},
        {{"F1=H", "P2=B"}, "P1 is not set yet."},
        {{"P1=A", "F1=H"}, "P2 is not set yet."},
        {{"P1=A", "F1=A", "P2=B"}, "P1 is conflict with F1."},
        {{"F1=A", "P2=B", "P1=B"}, "P2 is conflict with P1."},
        {{"P1=A", "F1=H", "P2=H"}, "F1 is conflict with P2."},
        {{"P1=."}, "P1 is conflict with missing genotypes."},
        {{"P1=A", "F1=."}, "F1 is conflict with missing genotypes."},
        {{"P1=A", "P1=B"}, "P1 is set more than once."},
        {{"P1=A", "P1=A"}, "P1 is set more than once."},
        {{"P1=A", "F1=H", "P2=B", "Q=1", "P2=B"}, "P2 is set more than once."},
        {{"P1="},
         "\"P1=\" is an invalid marker code. Please make sure that all the marker codes are in the form of key=value."},
        {{"=A"},
         "\"=A\" is an invalid marker code. Please make sure that all the marker codes are in the form of key=value."},
        {{"P1=A", "F1"},
         "\"F1\" is an invalid marker code. Please make sure that all the marker codes are in the form of key=value."},
        {{"p1=A", "P1=A", "F1=H", "P2=B"}, "A H B"},
    };
    for (const MarkerCodeCase& c : cases) {
        std::string result;
        try {
            const boost::shared_ptr<const Gwas::MarkerCodes> codes =
                MuldavreInternal::parseMarkerCode(c.tokens.begin(), c.tokens.end());
            // get<0>, get<1> and get<2> hold P1, F1 and P2, so the first case gives "A H B".
            result = codes->get<0>() + " " + codes->get<1>() + " " + codes->get<2>();
        } catch (const Gwas::Exception& e) {
            result = e.what();
        }
        EXPECT_EQ(result, c.result) << testing::PrintToString(c.tokens);
    }
}

TEST(ChrsHeadersSnpLocations, RunsOfChromosomesAtPositionZero) {
    const boost::shared_ptr<Gwas::NameIdxMap> snps = DataInternal::buildNameIdxMap({"a", "b", "c", "d", "e"}, "SNP");
    // Each pair expands into its count of SNPs: 2×3, nothing for the 0 count, 1×1, and 2×3 again,
    // which gives the five chromosomes 3 3 1 3 3.
    const Gwas::SnpLocations locations =
        Gwas::ChrsHeadersSnpLocationsFactory({{3, 2}, {0, 0}, {1, 1}, {3, 2}}).create(*snps);
    EXPECT_EQ(std::vector<int>(locations.chrs.get(), locations.chrs.get() + 5), std::vector<int>({3, 3, 1, 3, 3}));
    // The headers carry no positions, so every base-pair location is 0.
    EXPECT_EQ(std::vector<unsigned int>(locations.bps.get(), locations.bps.get() + 5), std::vector<unsigned int>(5, 0));
    // The counts must add up to exactly the number of SNPs in the map; both too few (4) and too
    // many (6) fail.
    EXPECT_EQ(errorOf([&] {
                  Gwas::ChrsHeadersSnpLocationsFactory({{1, 4}}).create(*snps);
              }),
              "The genotype data contains 5 SNPs, but the _TotalSnps header contains 4 SNPs.");
    EXPECT_EQ(errorOf([&] {
                  Gwas::ChrsHeadersSnpLocationsFactory({{1, 4}, {2, 2}}).create(*snps);
              }),
              "The genotype data contains 5 SNPs, but the _TotalSnps header contains 6 SNPs.");
    // Counts are added in 64 bits.
    EXPECT_EQ(errorOf([&] {
                  // 4294967295 + 6 is 4294967301; in 32 bits it would wrap to 5 and falsely match
                  // the five SNPs.
                  Gwas::ChrsHeadersSnpLocationsFactory({{1, 4294967295u}, {2, 6}}).create(*snps);
              }),
              "The genotype data contains 5 SNPs, but the _TotalSnps header contains 4294967301 SNPs.");
}

} // namespace
