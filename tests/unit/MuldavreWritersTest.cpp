/*
 * Tests the Muldavre writers of the filter: the map file and chromosome headers that group kept
 * SNPs into runs of one chromosome, the trait body of covariates and traits, and the data file
 * headers chosen by what a Data holds. Each test builds its genotype or phenotypes directly and
 * sets the global snpMask before writing, since the writers take the kept SNPs from it. Expected
 * output is compared as exact strings. One test also reads a large random map back through
 * MuldavreSnpLocationsFactory.
 */
#include <cstdint>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ReaderTestSupport.h"
#include "data/GenotypeInternal.h"
#include "data/GenotypeText.h"
#include "data/MuldavreSnpLocationsFactory.h"
#include "data/NameIdxMapInternal.h"
#include "filter/MuldavreWriters.h"
#include "filter/SnpMask.h"

namespace {

using Gwas::Filter::snpMask;

// SNPs rs1, rs2, ... at these locations, one subject S1 of code 0 at each.
boost::shared_ptr<Gwas::Genotype> genotypeAt(const std::vector<int>& chrs, const std::vector<unsigned int>& bps) {
    std::vector<std::string> names;
    Gwas::SnpLocations locations(chrs.size());
    for (std::size_t i = 0; i < chrs.size(); ++i) {
        names.push_back("rs" + std::to_string(i + 1));
        // Chromosomes are stored as unsigned char, so callers keep them within 0..255; the tables
        // use 0 and 255 as the ends.
        locations.chrs[i] = static_cast<unsigned char>(chrs[i]);
        locations.bps[i] = bps[i];
    }
    return boost::shared_ptr<Gwas::Genotype>(new Gwas::Genotype(
        DataInternal::buildNameIdxMap(names, "SNP"), DataInternal::buildNameIdxMap({"S1"}, "subject"), locations,
        DataInternal::allocateGenotypes(names.size(), 1)));
}

// Keeps the SNPs whose character is '1'.
void keep(const std::string& bits) {
    // snpMask is shared with the writers and stays set after a test, so every test that writes
    // calls keep or sets it first. The resize makes its size the length of bits, which callers
    // match to the SNP count.
    snpMask.resize(bits.size());
    for (std::size_t i = 0; i < bits.size(); ++i) {
        snpMask[i] = bits[i] == '1';
    }
}

// One row of the runs table. A run is a stretch of consecutive kept SNPs on one chromosome; each
// run is one Ch column of the map and one count in _MarkerNumbers and _TotalSnps.
struct RunsCase {
    const char* name;
    std::vector<int> chrs;
    std::vector<unsigned int> bps;
    // One character per SNP, '1' to keep it, as keep reads it.
    const char* kept;
    const char* map;         // the map file after its two fixed lines
    const char* chrsHeaders; // the chromosome header lines
};

// In ColumnUsedUpFirst, chromosome 1 has two SNPs and chromosome 2 three, so the map has three
// rows; once the shorter column is used up its cell is five spaces, as in "3\t     \t7".
// _TotalSnps puts the total 5 before the run counts 2 and 3. LongerColumnLast checks that the
// longest run sets the row count when it comes last, and that 4294967295 is written in full.
const RunsCase runsCases[] = {
    {"ColumnUsedUpFirst",
     {1, 1, 2, 2, 2},
     {10, 20, 5, 6, 7},
     "11111",
     "_Chromosomes\t2\n_MarkerNumbers\t2\t3\n\n*MapBegin*\n#Marker\tCh1\tCh2\n1\t10\t5\n2\t20\t6\n3\t     "
     "\t7\n*MapEnd*\n",
     "_Chromosomes\t2\tChr1\tChr2\n_TotalSnps\t5\t2\t3\n"},
    {"ChromosomeMetAgainStartsARun",
     {1, 2, 1},
     {1, 2, 3},
     "111",
     "_Chromosomes\t3\n_MarkerNumbers\t1\t1\t1\n\n*MapBegin*\n#Marker\tCh1\tCh2\tCh1\n1\t1\t2\t3\n*MapEnd*\n",
     "_Chromosomes\t3\tChr1\tChr2\tChr1\n_TotalSnps\t3\t1\t1\t1\n"},
    {"KickedSnpJoinsTwoRuns",
     {1, 2, 1, 3},
     {1, 2, 3, 4},
     "1011",
     "_Chromosomes\t2\n_MarkerNumbers\t2\t1\n\n*MapBegin*\n#Marker\tCh1\tCh3\n1\t1\t4\n2\t3\t     \n*MapEnd*\n",
     "_Chromosomes\t2\tChr1\tChr3\n_TotalSnps\t3\t2\t1\n"},
    {"LongerColumnLast",
     {0, 255, 255, 255},
     {0, 4294967295u, 1, 2},
     "1111",
     "_Chromosomes\t2\n_MarkerNumbers\t1\t3\n\n*MapBegin*\n#Marker\tCh0\tCh255\n1\t0\t4294967295\n2\t     \t1\n"
     "3\t     \t2\n*MapEnd*\n",
     "_Chromosomes\t2\tChr0\tChr255\n_TotalSnps\t4\t1\t3\n"},
    {"NoSnpKept",
     {1, 2},
     {1, 2},
     "00",
     "_Chromosomes\t0\n_MarkerNumbers\t0\n\n*MapBegin*\n#Marker\n1\t     \n*MapEnd*\n",
     ""},
};

class MuldavreRuns : public testing::TestWithParam<RunsCase> {};

// Writes the map to a file and the headers to a stream, from the same genotype and mask. The map
// always starts with the _DistanceUnit bp line, which the rows leave out.
TEST_P(MuldavreRuns, MapFileAndChromosomeHeaders) {
    const RunsCase& c = GetParam();
    const boost::shared_ptr<Gwas::Genotype> genotype = genotypeAt(c.chrs, c.bps);
    keep(c.kept);
    TestFiles dir;
    Gwas::Filter::writeMuldavreMapFile(*genotype, dir.path("map").c_str());
    EXPECT_EQ(dir.read("map"), std::string("_DistanceUnit\tbp\n") + c.map);
    std::ostringstream headers;
    Gwas::Filter::writeChrsHeaders(headers, *genotype);
    EXPECT_EQ(headers.str(), c.chrsHeaders);
}

// In KickedSnpJoinsTwoRuns the mask 1011 drops the chromosome 2 SNP, so the two chromosome 1 SNPs
// become one run of 2, and only Ch1 and Ch3 remain. NoSnpKept still writes _Chromosomes 0 and one
// blank map row, but no chromosome header lines at all.
INSTANTIATE_TEST_SUITE_P(Runs, MuldavreRuns, testing::ValuesIn(runsCases),
                         [](const testing::TestParamInfo<RunsCase>& row) { return row.param.name; });

// Checks the map writer against its reader on 3000 SNPs: mostly long runs, chromosomes that recur,
// positions anywhere in the unsigned range and about one SNP in five dropped.
TEST(MuldavreMapWriter, WrittenMapReadsBackAsTheKeptLocations) {
    // A fixed seed keeps the case the same from run to run, so a failure can be repeated.
    std::mt19937 random(7);
    const std::size_t numSnps = 3000;
    std::vector<int> chrs;
    std::vector<unsigned int> bps;
    std::string kept;
    for (std::size_t i = 0; i < numSnps; ++i) {
        // Mostly long runs, now and then a chromosome met again.
        const bool newRun = chrs.empty() || random() % 50 == 0;
        chrs.push_back(newRun ? static_cast<int>(random() % 256) : chrs.back());
        bps.push_back(static_cast<unsigned int>(random()));
        // Dropping about a fifth of the SNPs can join runs of the same chromosome that a dropped
        // SNP kept apart.
        kept += random() % 5 == 0 ? '0' : '1';
    }
    const boost::shared_ptr<Gwas::Genotype> genotype = genotypeAt(chrs, bps);
    keep(kept);
    TestFiles dir;
    Gwas::Filter::writeMuldavreMapFile(*genotype, dir.path("map").c_str());
    // keptSnps gives the indices of the kept SNPs in order, so the k-th location read back must
    // equal the location of the k-th kept SNP.
    const std::vector<unsigned int> keptSnps = Gwas::Filter::keptSnps();
    std::vector<std::string> names;
    // The map file holds marker numbers, not names, so any distinct names of the kept count serve;
    // locations are matched by position.
    for (std::size_t k = 0; k < keptSnps.size(); ++k) {
        names.push_back("k" + std::to_string(k));
    }
    const Gwas::SnpLocations read =
        Gwas::MuldavreSnpLocationsFactory(dir.path("map").c_str()).create(*DataInternal::buildNameIdxMap(names, "SNP"));
    for (std::size_t k = 0; k < keptSnps.size(); ++k) {
        // ASSERT stops at the first mismatch instead of reporting thousands; k is printed to show
        // where.
        ASSERT_EQ(read.chrs[k], chrs[keptSnps[k]]) << k;
        ASSERT_EQ(read.bps[k], bps[keptSnps[k]]) << k;
    }
}

// A phenotype of these values over subjects S1, S2, ...; NaN marks a missing
// value.
boost::shared_ptr<Gwas::Phenotype> phenotype(const std::string& name, const std::vector<float>& values) {
    std::vector<std::string> subjects;
    boost::shared_array<float> stored(new float[values.size()]);
    boost::dynamic_bitset<> missing(values.size());
    for (std::size_t k = 0; k < values.size(); ++k) {
        subjects.push_back("S" + std::to_string(k + 1));
        // values[k] != values[k] holds only for NaN, so NaN marks a missing value. The 0 stored in
        // its place is never printed: the trait body writes '.' for it.
        missing[k] = values[k] != values[k];
        stored[k] = missing[k] ? 0 : values[k];
    }
    return boost::shared_ptr<Gwas::Phenotype>(
        new Gwas::Phenotype(name, DataInternal::buildNameIdxMap(subjects, "subject"), stored, missing));
}

// A quiet NaN, which phenotype() turns into a missing flag.
const float missingValue = std::numeric_limits<float>::quiet_NaN();

// The first numCovariates phenotypes go before the SubjectId column and the traits after it, and
// every line ends with a tab and ';'. With no covariates, SubjectId comes first.
TEST(MuldavreTraitBody, CovariatesBeforeTheSubjectColumnAndMissingValuesAsDots) {
    std::ostringstream out;
    // The count 2 makes both age and #sex covariates, although only #sex begins with '#': the
    // count decides, not the name.
    Gwas::Filter::writeTraitBody({phenotype("age", {30, missingValue}), phenotype("#sex", {1, 2}),
                                  phenotype("y", {missingValue, 1.5f}), phenotype("z", {-2, 0.25f})},
                                 2, out);
    EXPECT_EQ(out.str(), "*TraitBegin*\nage\t#sex\tSubjectId\ty\tz\t;\n30\t1\tS1\t.\t-2\t;\n.\t2\tS2\t1.5\t0.25\t;\n"
                         "*TraitEnd*\n");
    std::ostringstream traitsOnly;
    Gwas::Filter::writeTraitBody({phenotype("y", {7})}, 0, traitsOnly);
    EXPECT_EQ(traitsOnly.str(), "*TraitBegin*\nSubjectId\ty\t;\nS1\t7\t;\n*TraitEnd*\n");
}

// The values sit near the edges of float: the largest, the smallest normal, the subnormal 1e-45,
// -0, and numbers such as 1234567 and 123456789 that need more than the stream's default six
// digits to read back the same.
TEST(MuldavreTraitBody, ValuesReadBackUnchanged) {
    const std::vector<float> values = {0.1f,     1234567.0f, 16777215.0f, 123456789.0f,  3.14159274f,
                                       -2.5e-7f, 1e-5f,      0.0001f,     3.4028235e38f, 1.17549435e-38f,
                                       1e-45f,   -0.0f,      22.5f,       0.0375000015f, 99999.99f};
    std::ostringstream out;
    Gwas::Filter::writeTraitBody({phenotype("y", values)}, 0, out);
    TestFiles dir;
    // A subject-row genotype file of one SNP gives the subjects S1, S2, ... that the trait lines
    // are read against; its codes are not checked.
    std::string genotype = "#Ind rs1\n";
    for (std::size_t k = 0; k < values.size(); ++k) {
        genotype += "S" + std::to_string(k + 1) + " 0\n";
    }
    const Gwas::Data data = readQuietly(Options()
                                            .set("muldavre-data", dir.write("t.txt", "_TraitNumber 1\n" + out.str()))
                                            .set("geno", dir.write("g.txt", genotype)));
    for (std::size_t k = 0; k < values.size(); ++k) {
        const float read = data.phenotypes[0]->values()[k];
        // memcmp makes -0.0f and 0.0f differ, so the sign of zero has to survive as well.
        EXPECT_EQ(std::memcmp(&read, &values[k], sizeof read), 0) << values[k];
    }
    // The notation stays the stream's general one; only the digits are as
    // many as the value needs.
    EXPECT_NE(out.str().find("\nS1\t0.1\t;\n"), std::string::npos);
    // 1234567 needs seven digits, one more than the default six, yet the stream still picks
    // exponent form.
    EXPECT_NE(out.str().find("\nS2\t1.234567e+06\t;\n"), std::string::npos);
    // 123456789 is not exact as a float, so what is written is the digits that read back to the
    // float stored, not the number given.
    EXPECT_NE(out.str().find("\nS4\t1.2345679e+08\t;\n"), std::string::npos);
    EXPECT_NE(out.str().find("\nS13\t22.5\t;\n"), std::string::npos);
}

using Gwas::Filter::GenotypeReadWith;

// One row of the data-header table: which parts the Data holds, the text form its genotypes use,
// and which genotype file the written headers must describe.
struct HeadersCase {
    const char* name;
    bool otherLines;
    bool chromosomes;
    bool markerCodes;
    // The genotype text: 'c' the codes T, U, V; 'a' alleles.
    char text;
    bool phenotypes;
    // Which genotypes the _MarkerCode line must match: the marker body written into the data file,
    // the native genotype file this run writes, or the input's genotype file.
    GenotypeReadWith genotype;
    const char* expected;
};

class MuldavreDataHeaders : public testing::TestWithParam<HeadersCase> {};

// Builds a Data of three SNPs on chromosomes 4, 4 and 9, all kept, filled only with the parts the
// row asks for.
TEST_P(MuldavreDataHeaders, WriteWhatTheDataHolds) {
    const HeadersCase& c = GetParam();
    Gwas::Data data;
    // Two kept SNPs on chromosome 4, then one on 9, give _Chromosomes 2 Chr4 Chr9 and _TotalSnps 3
    // 2 1.
    data.genotype = genotypeAt({4, 4, 9}, {1, 2, 3});
    keep("111");
    if (c.otherLines) {
        data.otherLines = {"_DistanceUnit\tcM", "# note"};
    }
    if (c.chromosomes) {
        // As read; the written headers come from the kept SNPs.
        data.chromosomes = {{1, 3}};
    }
    if (c.markerCodes) {
        data.markerCodes.reset(new Gwas::MarkerCodes("A", "H", "B"));
    }
    if (c.text == 'c') {
        data.genotypeText.reset(new Gwas::NonAlleleFormGenotypeText(Gwas::MarkerCodes("T", "U", "V")));
    } else {
        data.genotypeText.reset(new Gwas::SnpRowAlleleFormGenotypeText);
    }
    if (c.phenotypes) {
        data.phenotypes = {phenotype("#c1", {1}), phenotype("#c2", {2}), phenotype("y", {3})};
        // The first two phenotypes count as covariates, so only y is a trait and _TraitNumber is
        // 1.
        data.numCovariates = 2;
    }
    std::ostringstream out;
    Gwas::Filter::writeDataHeaders(out, data, c.genotype);
    EXPECT_EQ(out.str(), c.expected);
}

const GenotypeReadWith body = GenotypeReadWith::markerBody;
const GenotypeReadWith writtenFile = GenotypeReadWith::writtenGenotypeFile;
const GenotypeReadWith input = GenotypeReadWith::inputGenotypeFile;

// Every expected text ends with an empty line, and a Data with nothing in it writes only that
// line. As Everything shows, other lines come first, then the chromosome lines, the marker codes
// and the trait number. For the written native file the codes are 0, 1 and 2 whatever form the
// body uses.
INSTANTIATE_TEST_SUITE_P(
    Headers, MuldavreDataHeaders,
    testing::Values(HeadersCase{"NativeData", false, false, false, 'c', false, body, "\n"},
                    HeadersCase{"NativeDataWithPhenotypes", false, false, false, 'a', true, body,
                                "_TraitNumber\t1\n\n"},
                    HeadersCase{"Everything", true, true, true, 'a', true, body,
                                "_DistanceUnit\tcM\n# note\n_Chromosomes\t2\tChr4\tChr9\n_TotalSnps\t3\t2\t1\n"
                                "_MarkerCode\tP1=A\tF1=H\tP2=B\n_TraitNumber\t1\n\n"},
                    // The codes line follows the texts that the marker body is written
                    // with, whatever line was read.
                    HeadersCase{"CodesOfTheBody", false, false, true, 'c', false, body,
                                "_MarkerCode\tP1=T\tF1=U\tP2=V\n\n"},
                    HeadersCase{"NoCodesLineRead", false, true, false, 'c', false, body,
                                "_Chromosomes\t2\tChr4\tChr9\n_TotalSnps\t3\t2\t1\n\n"},
                    // A trait file goes with the native genotype file that the run
                    // writes, whatever form that is written in.
                    HeadersCase{"TraitFileCodesOfTheWrittenFile", false, false, true, 'c', true, writtenFile,
                                "_MarkerCode\tP1=0\tF1=1\tP2=2\n_TraitNumber\t1\n\n"},
                    HeadersCase{"TraitFileWithAllelesWritten", false, false, true, 'a', true, writtenFile,
                                "_MarkerCode\tP1=0\tF1=1\tP2=2\n_TraitNumber\t1\n\n"},
                    // Else with the input's genotype file, read with the line read,
                    // whatever text the marker body would be written with.
                    HeadersCase{"TraitFileCodesOfTheInput", false, false, true, 'c', true, input,
                                "_MarkerCode\tP1=A\tF1=H\tP2=B\n_TraitNumber\t1\n\n"},
                    HeadersCase{"TraitFileNoCodesLineRead", false, false, false, 'c', true, input,
                                "_TraitNumber\t1\n\n"}),
    [](const testing::TestParamInfo<HeadersCase>& row) { return row.param.name; });

} // namespace
