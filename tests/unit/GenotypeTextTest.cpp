/*
 * Tests the GenotypeText parsers, which read genotype tokens from a TextFile as codes 0 to 3 and
 * keep the text of each code per SNP. readRowStart calls newRow and then nextVal once per
 * genotype, as the reader does after a row's name. Reading past a row's last genotype throws
 * NoGenotypeException. The SNP-row allele form learns a new pair in every row, the subject-row
 * allele form keeps one pair per SNP across rows, and the non-allele form matches three fixed code
 * texts exactly. Failures are checked by exception type and by the tags they carry.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "NamedCase.h"
#include "TempFile.h"
#include "data/DataFileExceptions.h"
#include "data/GenotypeText.h"
#include "data/Utility.h"

using Gwas::Utility::TextFile;
using Codes = std::vector<int>;

namespace {

// The codes of the first count genotypes of a row whose name has been read.
Codes readRowStart(TextFile& file, Gwas::GenotypeText& text, std::size_t count) {
    // newRow begins a row, so the following nextVal reads the row's first genotype.
    text.newRow();
    Codes codes;
    for (std::size_t i = 0; i < count; ++i) {
        codes.push_back(text.nextVal(file));
    }
    return codes;
}

// Reads the genotypes of one SNP row of an allele-form file; the row's name
// has been read already.
struct SnpRowCase : NamedCase {
    std::string row;
    Codes codes;
    std::vector<std::string> texts; // of codes 0, 1, 2
};

class AlleleFormRow : public testing::TestWithParam<SnpRowCase> {};

TEST_P(AlleleFormRow, GivesCodesAndLearnsTheAlleles) {
    const SnpRowCase& c = GetParam();
    // Another line follows the row, so the extra nextVal meets a line end with more text after it,
    // not the end of the file.
    TempFile temp(c.row + "\nnext\n");
    TextFile file(temp.path());
    Gwas::SnpRowAlleleFormGenotypeText text;
    EXPECT_EQ(readRowStart(file, text, c.codes.size()), c.codes);
    EXPECT_THROW(text.nextVal(file), Gwas::NoGenotypeException);
    EXPECT_EQ((std::vector<std::string>{text.text(0, 0), text.text(1, 0), text.text(2, 0)}), c.texts);
    // Code 3 reads as "00" for a learned pair, and a code past 3 gives an empty string.
    EXPECT_EQ(text.text(3, 0), "00");
    EXPECT_EQ(text.text(4, 0), "");
}

// In SecondAlleleFromAHeterozygote, A is learned from AA, so GA teaches G and gives 1, and its
// text is "AG" in character order. In FormsMixed, "A G", "GG", "AA" and "0 G" give 1, 2, 0 and 3.
// In NeverKnown, no allele is ever learned, so every text stays "00".
INSTANTIATE_TEST_SUITE_P(
    Rows, AlleleFormRow,
    testing::Values(SnpRowCase{"AllelesInOrderMet", "AG GA GG", {1, 1, 2}, {"AA", "AG", "GG"}},
                    SnpRowCase{"HalfMissingTeaches", "00 0C CC", {3, 3, 0}, {"CC", "0C", "00"}},
                    SnpRowCase{"HeterozygoteInCharacterOrder", "TT CC TC", {0, 2, 1}, {"TT", "CT", "CC"}},
                    SnpRowCase{"TwoTokenForm", "A\tG G A", {1, 1}, {"AA", "AG", "GG"}},
                    SnpRowCase{"FormsMixed", "A G GG AA 0 G", {1, 2, 0, 3}, {"AA", "AG", "GG"}},
                    SnpRowCase{"SecondAlleleFromAHeterozygote", "AA GA AG GG", {0, 1, 1, 2}, {"AA", "AG", "GG"}},
                    SnpRowCase{"HomozygoteOfTheSecondAllele", "CC TT CT", {0, 2, 1}, {"CC", "CT", "TT"}},
                    SnpRowCase{"NeverKnown", "00 0 0", {3, 3}, {"00", "00", "00"}},
                    SnpRowCase{"OtherCharactersAreAlleles", "12 21 22", {1, 1, 2}, {"11", "12", "22"}}),
    CaseName());

// Names the exception type a case expects, since each type is caught by its own handler below.
enum class Failure { noGenotype, alleleNotAChar, notBiallelic, unexpectedAllele };

struct FailureCase : NamedCase {
    std::string row;
    Codes codesBefore;
    Failure failure;
    std::string detail; // the token, or the unexpected allele and the two known ones
};

class AlleleFormRowFailure : public testing::TestWithParam<FailureCase> {};

// Each handler first checks that the case expects this exception type, then compares its tags. For
// an unexpected allele, the detail joins the new allele and the two known ones: "AG GG AT" gives
// "TAG".
TEST_P(AlleleFormRowFailure, IsReportedWithItsDetails) {
    const FailureCase& c = GetParam();
    TempFile temp(c.row + "\nnext\n");
    TextFile file(temp.path());
    Gwas::SnpRowAlleleFormGenotypeText text;
    EXPECT_EQ(readRowStart(file, text, c.codesBefore.size()), c.codesBefore);
    try {
        text.nextVal(file);
        ADD_FAILURE() << "no exception";
    } catch (const Gwas::NoGenotypeException&) {
        EXPECT_EQ(c.failure, Failure::noGenotype);
    } catch (const Gwas::AlleleNotACharException& e) {
        EXPECT_EQ(c.failure, Failure::alleleNotAChar);
        EXPECT_EQ(*boost::get_error_info<Gwas::TagAlleleStr>(e), c.detail);
    } catch (const Gwas::GenotypeNotBiallelicException& e) {
        EXPECT_EQ(c.failure, Failure::notBiallelic);
        EXPECT_EQ(*boost::get_error_info<Gwas::TagGenoString>(e), c.detail);
    } catch (const Gwas::UnexpectedAlleleCharException& e) {
        EXPECT_EQ(c.failure, Failure::unexpectedAllele);
        EXPECT_EQ((std::string{*boost::get_error_info<Gwas::TagUnexpAlleleChar>(e),
                               *boost::get_error_info<Gwas::TagExpAlleleChar1>(e),
                               *boost::get_error_info<Gwas::TagExpAlleleChar2>(e)}),
                  c.detail);
    }
}

// In FirstOfTwoNewAllelesReported, "CT" after the pair A and G reports C, the first new character
// met. In ThirdAlleleHomozygous, CC then TT fix C and T, so AA gives "ACT". In ThreeCharacters, a
// three-character token fails as not biallelic before any allele is compared.
INSTANTIATE_TEST_SUITE_P(
    Rows, AlleleFormRowFailure,
    testing::Values(FailureCase{"EmptyRow", "", {}, Failure::noGenotype, ""},
                    FailureCase{"SecondAlleleMissing", "AG A", {1}, Failure::noGenotype, ""},
                    FailureCase{"SecondTokenNotAChar", "A GT", {}, Failure::alleleNotAChar, "GT"},
                    FailureCase{"ThreeCharacters", "AA AGT", {0}, Failure::notBiallelic, "AGT"},
                    FailureCase{"ThirdAlleleSecondInPair", "AG GG AT", {1, 2}, Failure::unexpectedAllele, "TAG"},
                    FailureCase{"ThirdAlleleFirstInPair", "AG TA", {1}, Failure::unexpectedAllele, "TAG"},
                    FailureCase{"FirstOfTwoNewAllelesReported", "AG CT", {1}, Failure::unexpectedAllele, "CAG"},
                    FailureCase{"ThirdAlleleHalfMissing", "GA 0T", {1}, Failure::unexpectedAllele, "TGA"},
                    FailureCase{"ThirdAlleleHomozygous", "CC TT AA", {0, 2}, Failure::unexpectedAllele, "ACT"},
                    // A SNP that knows only its first allele cannot take two new ones at once.
                    FailureCase{"TwoNewAllelesAfterFirstKnown", "AA CT", {0}, Failure::unexpectedAllele, "TAC"},
                    FailureCase{"TwoNewAllelesAfterHalfMissing", "0A TC", {3}, Failure::unexpectedAllele, "CAT"}),
    CaseName());

// The codes of every row of a file of two genotypes per row.
Codes readTwoPerRow(TextFile& file, Gwas::GenotypeText& text) {
    // Reads until skipSpaces returns false; each row gives exactly two codes, read after newRow.
    Codes codes;
    while (file.skipSpaces()) {
        text.newRow();
        codes.push_back(text.nextVal(file));
        codes.push_back(text.nextVal(file));
    }
    return codes;
}

// Every row of the subject-row form walks the SNPs from the first.
TEST(SubjectRowAlleleForm, KeepsOnePairPerSnpAcrossRows) {
    // SNP 0 meets A first (AG 1, GG 2, GA 1), and SNP 1 meets C first (CC 0, 0C 3, "T C" 1). The
    // result interleaves them row by row: 1 0 2 3 1 1.
    TempFile temp("AG CC\nGG 0C\nGA\tT C\n");
    TextFile file(temp.path());
    Gwas::SubjectRowAlleleFormGenotypeText text;
    EXPECT_EQ(readTwoPerRow(file, text), (Codes{1, 0, 2, 3, 1, 1}));
    EXPECT_EQ(text.text(1, 0), "AG");
    EXPECT_EQ(text.text(2, 0), "GG");
    EXPECT_EQ(text.text(0, 1), "CC");
    EXPECT_EQ(text.text(1, 1), "CT");
}

TEST(SnpRowAlleleForm, KeepsOnePairPerRow) {
    // Each row learns its own pair: T first in row 0, so CC is code 2; G first in row 1, so AA is
    // code 2 and the heterozygote reads "AG".
    TempFile temp("TT TC\nGG AG\n");
    TextFile file(temp.path());
    Gwas::SnpRowAlleleFormGenotypeText text;
    EXPECT_EQ(readTwoPerRow(file, text), (Codes{0, 1, 0, 1}));
    EXPECT_EQ(text.text(2, 0), "CC");
    EXPECT_EQ(text.text(2, 1), "AA");
    EXPECT_EQ(text.text(1, 1), "AG");
}

struct CodeTextCase : NamedCase {
    boost::tuple<std::string, std::string, std::string> codeTexts;
    std::string row;
    Codes codes;
};

class NonAlleleForm : public testing::TestWithParam<CodeTextCase> {};

// A token must equal a code text exactly, or it reads as 3: in Digits, ".", "NA" and "01" give 3,
// and in MarkerCodes, "0" and "AA" do. The texts are asked for SNP 7, which was never read, and
// still give the configured strings.
TEST_P(NonAlleleForm, MatchesTheCodeTextsExactly) {
    const CodeTextCase& c = GetParam();
    TempFile temp(c.row + "\n");
    TextFile file(temp.path());
    Gwas::NonAlleleFormGenotypeText text(c.codeTexts);
    EXPECT_EQ(readRowStart(file, text, c.codes.size()), c.codes);
    EXPECT_THROW(text.nextVal(file), Gwas::NoGenotypeException);
    EXPECT_EQ(text.text(0, 7), c.codeTexts.get<0>());
    EXPECT_EQ(text.text(1, 7), c.codeTexts.get<1>());
    EXPECT_EQ(text.text(2, 7), c.codeTexts.get<2>());
    EXPECT_EQ(text.text(3, 7), ".");
    EXPECT_EQ(text.text(4, 7), "");
}

INSTANTIATE_TEST_SUITE_P(Texts, NonAlleleForm,
                         testing::Values(CodeTextCase{"Digits", {"0", "1", "2"}, "1 2 . NA 01 0", {1, 2, 3, 3, 3, 0}},
                                         CodeTextCase{"MarkerCodes", {"A", "H", "B"}, "A H\tB 0 AA", {0, 1, 2, 3, 3}}),
                         CaseName());

// A new non-allele form reports subject rows until setSubjectRows(false) clears the flag.
TEST(NonAlleleFormLayout, SubjectRowFlagIsSetUntilCleared) {
    Gwas::NonAlleleFormGenotypeText text({"0", "1", "2"});
    EXPECT_TRUE(text.subjectRows());
    text.setSubjectRows(false);
    EXPECT_FALSE(text.subjectRows());
}

} // namespace
