/*
 * Tests the filter's native writers: genotype bodies by SNP rows or subject rows, with or without
 * ';' at the line ends, the native genotype and map files, and the errors raised when a file
 * cannot be created or fully written. Each genotype is read from a small body text through a real
 * GenotypeText form, so an allele form learns its alleles as a reader would. The global snpMask is
 * set before each write to pick the SNPs kept. The native genotype file is written with the codes
 * 0, 1 and 2, so for marker texts it differs from the body.
 */
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ReaderTestSupport.h"
#include "data/GeneralExceptions.h"
#include "data/GenotypeInternal.h"
#include "data/GenotypeText.h"
#include "data/NameIdxMapInternal.h"
#include "data/Utility.h"
#include "filter/NativeWriters.h"
#include "filter/SnpMask.h"

namespace {

using Gwas::Filter::snpMask;

const std::vector<std::string> snpNames = {"rs1", "rs2", "rs3", "rs4"};
const std::vector<std::string> subjectNames = {"ann", "bob", "cy"};

// A genotype together with the text form that coded it, which the writers use to turn codes back
// into text, and whether the body had SNP rows.
struct Read {
    boost::shared_ptr<Gwas::GenotypeText> text;
    boost::shared_ptr<Gwas::Genotype> genotype;
    bool snpRows;
};

// The genotype of the four SNPs and three subjects, given as the rows of a
// file body, turned into codes by the text form as a reader does, so that an
// allele form learns its alleles in the order met.
Read readBody(Gwas::GenotypeText* text, bool snpRows, const std::string& body) {
    TestFiles dir;
    const std::string file = dir.write("body", body);
    Gwas::Utility::TextFile in(file.c_str());
    Gwas::SnpLocations locations(snpNames.size());
    for (std::size_t i = 0; i < snpNames.size(); ++i) {
        // The last SNP is at chromosome 255 and position 4294967295, the largest values the map
        // writer must print; SNP i otherwise sits at chromosome i and position 1000*i.
        locations.chrs[i] = static_cast<unsigned char>(i == 3 ? 255 : i);
        locations.bps[i] = static_cast<unsigned int>(i == 3 ? 4294967295u : 1000 * i);
    }
    boost::shared_array<unsigned char> matrix = DataInternal::allocateGenotypes(snpNames.size(), subjectNames.size());
    // rowBytes rounds the SNP count up to a multiple of four and divides by four: (4+3)/4 = 1 byte
    // per subject here, and 5 SNPs would take 2. A subject's row starts at subject * rowBytes.
    const std::size_t rowBytes = (snpNames.size() + 3) / 4;
    const std::size_t rows = snpRows ? snpNames.size() : subjectNames.size();
    const std::size_t columns = snpRows ? subjectNames.size() : snpNames.size();
    for (std::size_t row = 0; row < rows; ++row) {
        text->newRow();
        for (std::size_t column = 0; column < columns; ++column) {
            // In SNP rows the row is the SNP and the column the subject; in subject rows it is the
            // other way round.
            const std::size_t snp = snpRows ? row : column;
            const std::size_t subject = snpRows ? column : row;
            DataInternal::storeGenotype(&matrix[subject * rowBytes], snp, text->nextVal(in));
        }
        in.skipRestOfLine();
    }
    Read read;
    read.snpRows = snpRows;
    // Read takes ownership of text, which callers create with new.
    read.text.reset(text);
    read.genotype.reset(new Gwas::Genotype(DataInternal::buildNameIdxMap(snpNames, "SNP"),
                                           DataInternal::buildNameIdxMap(subjectNames, "subject"), locations, matrix));
    return read;
}

// A code form whose texts for codes 0, 1 and 2 are c0, c1 and c2, returned raw for readBody to
// own.
Gwas::NonAlleleFormGenotypeText* codeForm(bool subjectRows, const char* c0 = "0", const char* c1 = "1",
                                          const char* c2 = "2") {
    Gwas::NonAlleleFormGenotypeText* text =
        new Gwas::NonAlleleFormGenotypeText(boost::tuple<std::string, std::string, std::string>(c0, c1, c2));
    text->setSubjectRows(subjectRows);
    return text;
}

// Clears and refills snpMask, one '1' for each kept SNP.
void setMask(const char* bits) {
    snpMask.clear();
    for (const char* bit = bits; *bit; ++bit) {
        snpMask.push_back(*bit == '1');
    }
}

struct WriterCase {
    const char* name;
    Read (*read)();
    const char* mask;
    // Whether every line ends with a tab and ';'.
    bool terminators;
    const char* expected;
    // What the native genotype file holds, when it differs from the body.
    const char* expectedNative = nullptr;
};

Read codesBySubject() {
    // 9 and '.' are none of the codes and read as missing, which the writers print as '.'.
    return readBody(codeForm(true), false, "0 1 2 .\n1 9 0 2\n2 2 1 0\n");
}

Read codesBySnp() {
    // NA and '.' read as missing.
    return readBody(codeForm(false), true, "0 1 2\n1 NA 2\n2 0 1\n. 2 0\n");
}

Read markerTextsBySubject() {
    // A, H and B stand for codes 0, 1 and 2; the 0 in ann's rs4 is none of them and reads as
    // missing.
    return readBody(codeForm(true, "A", "H", "B"), false, "A H B 0\nH B A B\nB B H A\n");
}

Read allelesBySnp() {
    // rs1 meets G first, then A: its heterozygote is written AG.
    return readBody(new Gwas::SnpRowAlleleFormGenotypeText, true, "GG GA AA\nC T 0 0 TT\nAC 00 CC\n00 GG 00\n");
}

Read allelesBySnpHeterozygoteFirst() {
    // rs1 and rs3 are first met as heterozygotes, GA and TC: written in that
    // order, they read back as the same codes; rs2 meets TT first, so its
    // heterozygote keeps the character order.
    return readBody(new Gwas::SnpRowAlleleFormGenotypeText, true, "GA GG AA\nTT CT CC\n00 TC CC\n00 00 00\n");
}

Read allelesBySubject() {
    return readBody(new Gwas::SubjectRowAlleleFormGenotypeText, false, "GG CT AC 00\nGA 00 00 GG\nAA TT CC 00\n");
}

class GenotypeBodyWriters : public testing::TestWithParam<WriterCase> {};

// Writes the body in the row layout the genotype was read with. Unterminated rows also write the
// native genotype file, which must equal the body unless expectedNative gives the file's text.
TEST_P(GenotypeBodyWriters, WriteTheKeptSnpsInTheLayoutRead) {
    const WriterCase& c = GetParam();
    const Read read = c.read();
    setMask(c.mask);
    std::ostringstream out;
    if (read.snpRows) {
        Gwas::Filter::writeSnpRowGenotypes(*read.text, *read.genotype, c.terminators, out);
    } else {
        Gwas::Filter::writeSubjectRowGenotypes(*read.text, *read.genotype, c.terminators, out);
    }
    EXPECT_EQ(out.str(), c.expected);

    // The native file has no ';' line ends, so it can be compared with the body only in
    // unterminated rows.
    if (!c.terminators) {
        TestFiles dir;
        Gwas::Filter::writeNativeGenotypeFile(*read.text, *read.genotype, dir.path("geno").c_str());
        EXPECT_EQ(dir.read("geno"), c.expectedNative ? c.expectedNative : c.expected);
    }
}

// With no SNP kept, subject rows still list each subject alone, while SNP rows keep only the
// header line. The mask picks columns in subject rows and lines in SNP rows: 1010 keeps rs1 and
// rs3.
INSTANTIATE_TEST_SUITE_P(
    Layouts, GenotypeBodyWriters,
    testing::Values(
        WriterCase{"CodesBySubject", codesBySubject, "1111", false,
                   "#Ind\trs1\trs2\trs3\trs4\nann\t0\t1\t2\t.\nbob\t1\t.\t0\t2\ncy\t2\t2\t1\t0\n"},
        WriterCase{"CodesBySubjectSomeKept", codesBySubject, "1010", false,
                   "#Ind\trs1\trs3\nann\t0\t2\nbob\t1\t0\ncy\t2\t1\n"},
        WriterCase{"CodesBySubjectNoneKept", codesBySubject, "0000", false, "#Ind\nann\nbob\ncy\n"},
        WriterCase{"CodesBySubjectTerminated", codesBySubject, "0110", true,
                   "#Ind\trs2\trs3\t;\nann\t1\t2\t;\nbob\t.\t0\t;\ncy\t2\t1\t;\n"},
        WriterCase{"CodesBySnp", codesBySnp, "1111", false,
                   "#Mk\tann\tbob\tcy\nrs1\t0\t1\t2\nrs2\t1\t.\t2\nrs3\t2\t0\t1\nrs4\t.\t2\t0\n"},
        WriterCase{"CodesBySnpSomeKept", codesBySnp, "0101", false, "#Mk\tann\tbob\tcy\nrs2\t1\t.\t2\nrs4\t.\t2\t0\n"},
        WriterCase{"CodesBySnpNoneKept", codesBySnp, "0000", false, "#Mk\tann\tbob\tcy\n"},
        WriterCase{"CodesBySnpTerminated", codesBySnp, "1001", true,
                   "#Mk\tann\tbob\tcy\t;\nrs1\t0\t1\t2\t;\nrs4\t.\t2\t0\t;\n"},
        WriterCase{"MarkerTextsBySubject", markerTextsBySubject, "1111", false,
                   "#Ind\trs1\trs2\trs3\trs4\nann\tA\tH\tB\t.\nbob\tH\tB\tA\tB\ncy\tB\tB\tH\tA\n",
                   // The native file's reader knows only the codes 0, 1 and 2.
                   "#Ind\trs1\trs2\trs3\trs4\nann\t0\t1\t2\t.\nbob\t1\t2\t0\t2\ncy\t2\t2\t1\t0\n"},
        WriterCase{"AllelesBySnp", allelesBySnp, "1111", false,
                   "#Mk-Allele\tann\tbob\tcy\nrs1\tGG\tAG\tAA\nrs2\tCT\t00\tTT\nrs3\tAC\t00\tCC\nrs4\t00\tGG\t00\n"},
        WriterCase{"AllelesBySnpHeterozygoteFirst", allelesBySnpHeterozygoteFirst, "1111", false,
                   "#Mk-Allele\tann\tbob\tcy\nrs1\tGA\tGG\tAA\nrs2\tTT\tCT\tCC\nrs3\t00\tTC\tCC\nrs4\t00\t00\t00\n"},
        WriterCase{"AllelesBySnpNoneKept", allelesBySnp, "0000", false, "#Mk-Allele\tann\tbob\tcy\n"},
        WriterCase{"AllelesBySubject", allelesBySubject, "1111", false,
                   "#Ind-Allele\trs1\trs2\trs3\trs4\nann\tGG\tCT\tAC\t00\nbob\tAG\t00\t00\tGG\ncy\tAA\tTT\tCC\t00\n"},
        WriterCase{"AllelesBySubjectSomeKept", allelesBySubject, "1100", false,
                   "#Ind-Allele\trs1\trs2\nann\tGG\tCT\nbob\tAG\t00\ncy\tAA\tTT\n"},
        WriterCase{"AllelesBySubjectNoneKept", allelesBySubject, "0000", false, "#Ind-Allele\nann\nbob\ncy\n"},
        WriterCase{"AllelesBySubjectTerminated", allelesBySubject, "0001", true,
                   "#Ind-Allele\trs4\t;\nann\t00\t;\nbob\tGG\t;\ncy\t00\t;\n"}),
    [](const testing::TestParamInfo<WriterCase>& row) { return row.param.name; });

// An allele genotype written with a code form by subject comes out as codes in subject rows,
// whatever layout was read. For example, rs3, first met as AC, has CC as code 2, and rs4's GG, its
// only genotype, is code 0. The mask 1011 drops rs2.
TEST(NativeGenotypeFile, NumericFormWritesAllelesAsCodesBySubject) {
    const Read read = allelesBySnp();
    setMask("1011");
    const boost::shared_ptr<Gwas::GenotypeText> numeric(codeForm(true));
    TestFiles dir;
    Gwas::Filter::writeNativeGenotypeFile(*numeric, *read.genotype, dir.path("geno").c_str());
    EXPECT_EQ(dir.read("geno"), "#Ind\trs1\trs3\trs4\nann\t0\t1\t.\nbob\t1\t.\t0\ncy\t2\t2\t.\n");
}

TEST(NativeMapFile, OneLinePerKeptSnp) {
    const Read read = codesBySubject();
    TestFiles dir;
    setMask("1011");
    Gwas::Filter::writeNativeMapFile(*read.genotype, dir.path("map").c_str());
    // One tab-separated line per kept SNP, with its name, chromosome and position.
    EXPECT_EQ(dir.read("map"), "rs1\t0\t0\nrs3\t2\t2000\nrs4\t255\t4294967295\n");
    setMask("0000");
    Gwas::Filter::writeNativeMapFile(*read.genotype, dir.path("map").c_str());
    // exists is checked apart from read, so an absent file is not taken for an empty one.
    EXPECT_TRUE(dir.exists("map"));
    EXPECT_EQ(dir.read("map"), "");
}

// Runs a writer on fileName and returns the message of the expected exception, or "no exception";
// an exception of another type passes through and fails the test.
template <class Exception>
std::string messageOf(void (*write)(const char*), const std::string& fileName) {
    try {
        write(fileName.c_str());
    } catch (const Exception& e) {
        return e.what();
    }
    return "no exception";
}

void writeMap(const char* fileName) {
    Gwas::Filter::writeNativeMapFile(*codesBySubject().genotype, fileName);
}

void writeGenotypes(const char* fileName) {
    const Read read = codesBySubject();
    Gwas::Filter::writeNativeGenotypeFile(*read.text, *read.genotype, fileName);
}

TEST(NativeWriters, RefuseAFileThatCannotBeCreated) {
    setMask("1111");
    TestFiles dir;
    // A path inside a directory that does not exist, so the file cannot be created.
    const std::string file = dir.path("absent/out");
    EXPECT_EQ(messageOf<Gwas::FileNotCreatedException>(writeMap, file),
              "Unalbe to create the map file '" + file + "' to write.");
    EXPECT_EQ(messageOf<Gwas::FileNotCreatedException>(writeGenotypes, file),
              "Unalbe to create the genotype file '" + file + "' to write.");
}

TEST(NativeWriters, AWriteThatFailsIsAnError) {
    // /dev/full opens but fails every write with no space left, so the error comes while writing,
    // not at creation.
    setMask("1111");
    EXPECT_EQ(messageOf<Gwas::FileNotWrittenException>(writeMap, "/dev/full"),
              "Unable to write the map file '/dev/full' completely.");
    EXPECT_EQ(messageOf<Gwas::FileNotWrittenException>(writeGenotypes, "/dev/full"),
              "Unable to write the genotype file '/dev/full' completely.");
}

} // namespace
