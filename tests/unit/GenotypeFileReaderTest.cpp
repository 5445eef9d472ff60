/*
 * Tests the reading of a genotype file through readQuietly and readingError. The four layouts
 * (#Mk, #Ind and their -Allele forms) must give the same names and codes. The layout chooses the
 * text form kept in genotypeText, and an allele form learns each SNP's alleles in the order met.
 * Every fault is reported with a prefix naming the file and, where known, the line, and the
 * message names the SNP and subject. The helpers turn a read Data into strings, so a whole result
 * is compared in one expectation. The last tests check the subjects against a phenotype file and
 * show that map-file errors come before genotype errors.
 */
#include <string>
#include <vector>

#include <boost/exception/get_error_info.hpp>
#include <gtest/gtest.h>

#include "ReaderTestSupport.h"
#include "data/DataFileExceptions.h"

namespace {

// One line per subject: its name and its codes in SNP order.
std::vector<std::string> codeRows(const Gwas::Genotype& genotype) {
    std::vector<std::string> rows;
    for (unsigned int k = 0; k < genotype.numSubjects(); ++k) {
        // A row looks like "S1 010": the subject's name, one space, then one digit per SNP.
        std::string row = genotype.subjectName(k) + ' ';
        for (unsigned int i = 0; i < genotype.numSnps(); ++i) {
            row += static_cast<char>('0' + genotype.code(k, i));
        }
        rows.push_back(row);
    }
    return rows;
}

std::vector<std::string> snpNames(const Gwas::Genotype& genotype) {
    std::vector<std::string> names;
    for (unsigned int i = 0; i < genotype.numSnps(); ++i) {
        names.push_back(genotype.snpName(i));
    }
    return names;
}

// The texts of codes 0, 1, 2 and 3 of every SNP.
std::vector<std::string> codeTexts(const Gwas::Data& data) {
    std::vector<std::string> texts;
    for (unsigned int i = 0; i < data.genotype->numSnps(); ++i) {
        std::string line;
        for (unsigned char code = 0; code < 4; ++code) {
            // The four texts of a SNP are joined by single spaces, e.g. "AA AG GG 00".
            line += (code ? " " : "") + data.genotypeText->text(code, i);
        }
        texts.push_back(line);
    }
    return texts;
}

Gwas::Data readGenotype(const TestFiles& files, const std::string& content) {
    // Only the geno option is set, so no map or phenotype file is read.
    return readQuietly(Options().set("geno", files.write("g.txt", content)));
}

struct LayoutCase {
    const char* name;
    const char* content;
};

// The same genotypes in the four layouts, with blank lines, Windows line ends,
// both ways of writing an allele pair, ignored trailing tokens and no line
// end after the last row.
const LayoutCase layoutCases[] = {
    {"SNP rows, codes", "\r\n#Mk S1 S2 S3 S4\r\nrs1 0 1 2 .\r\n\r\nrs2 1 9 0 2 extra\r\nrs3 0 2 1 1"},
    {"subject rows, codes", "#Ind rs1 rs2 rs3\nS1 0 1 0\n\n\t\nS2 1 NA 2\r\nS3 2 0 1\nS4 . 2 1"},
    {"SNP rows, alleles", "#Mk-Allele S1 S2 S3 S4\nrs1 AA A G GG 00\n\nrs2 C T 0T CC\tTT\nrs3 TT AA A T TA"},
    {"subject rows, alleles", "\n#Ind-Allele rs1 rs2 rs3\r\nS1 AA CT T T\r\nS2 A G T0 AA\nS3 G G CC AT\nS4 0 0 TT T A"},
};

// In the #Mk case, the token 9 and the '.' both read as code 3, and "extra" after the last subject
// is ignored. Row rs2 of S2 therefore gives code 3, as it does in the #Ind case, where that token
// is NA. In the allele forms, "A G" and "AG" are the same pair.
TEST(GenotypeFileReader, FourLayoutsGiveTheSameData) {
    for (const LayoutCase& layout : layoutCases) {
        SCOPED_TRACE(layout.name);
        TestFiles files;
        const Gwas::Data data = readGenotype(files, layout.content);
        EXPECT_EQ(snpNames(*data.genotype), (std::vector<std::string>{"rs1", "rs2", "rs3"}));
        EXPECT_EQ(codeRows(*data.genotype), (std::vector<std::string>{"S1 010", "S2 132", "S3 201", "S4 321"}));
        // No map or phenotype was given, so these parts stay empty and every location below is
        // chromosome 0 at position 0.
        EXPECT_TRUE(data.chromosomes.empty());
        EXPECT_TRUE(data.otherLines.empty());
        EXPECT_FALSE(data.markerCodes);
        EXPECT_TRUE(data.phenotypes.empty());
        for (unsigned int i = 0; i < 3; ++i) {
            EXPECT_EQ(data.genotype->snpLocations().chrs[i], 0);
            EXPECT_EQ(data.genotype->snpLocations().bps[i], 0u);
        }
    }
}

TEST(GenotypeFileReader, LayoutChoosesTheTextForm) {
    const std::vector<std::vector<std::string>> expectedTexts = {
        {"0 1 2 .", "0 1 2 .", "0 1 2 ."},
        {"0 1 2 .", "0 1 2 .", "0 1 2 ."},
        {"AA AG GG 00", "CC CT TT 00", "TT AT AA 00"},
        {"AA AG GG 00", "CC CT TT 00", "TT AT AA 00"},
    };
    // Indexed by the case number c for the two code layouts: #Mk gives SNP rows and #Ind gives
    // subject rows.
    const bool subjectRows[] = {false, true};
    for (std::size_t c = 0; c < 4; ++c) {
        SCOPED_TRACE(layoutCases[c].name);
        TestFiles files;
        const Gwas::Data data = readGenotype(files, layoutCases[c].content);
        EXPECT_EQ(codeTexts(data), expectedTexts[c]);
        // Only the two code layouts (c < 2) give a NonAlleleFormGenotypeText; the allele layouts
        // give another type, so the cast yields null for them.
        const auto* codes = dynamic_cast<const Gwas::NonAlleleFormGenotypeText*>(data.genotypeText.get());
        EXPECT_EQ(codes != nullptr, c < 2);
        if (codes) {
            EXPECT_EQ(codes->subjectRows(), subjectRows[c]);
        }
    }
}

struct AlleleCase {
    const char* row;
    const char* codes;
    const char* texts;
};

// Codes come from the order the alleles are first met, and a heterozygote's text is written in
// character order. In "TC CC CT", T is met first, so TC and CT give 1, CC gives 2 and the texts
// are "TT CT CC". In "C0 TT CT", the half-missing C0 gives 3 but still teaches C as the first
// allele, so TT gives 2.
TEST(GenotypeFileReader, LearnsTheAllelesOfEachSnpInTheOrderMet) {
    const AlleleCase cases[] = {
        {"AG GA GG", "112", "AA AG GG 00"},
        {"00 0C CC", "330", "CC 0C 00 00"},
        {"T T C C T\tC", "021", "TT CT CC 00"},
        {"C0 TT CT", "321", "CC CT TT 00"},
        {"00 00 0 0", "333", "00 00 00 00"},
        {"GG AA GA", "021", "GG AG AA 00"},
        {"TC CC CT", "121", "TT CT CC 00"},
    };
    for (const AlleleCase& c : cases) {
        SCOPED_TRACE(c.row);
        TestFiles files;
        // A one-SNP #Mk-Allele file with three subjects; c.row supplies their three genotypes.
        const Gwas::Data data = readGenotype(files, std::string("#Mk-Allele S1 S2 S3\nrs1 ") + c.row + "\n");
        std::string codes;
        for (unsigned int k = 0; k < 3; ++k) {
            codes += static_cast<char>('0' + data.genotype->code(k, 0));
        }
        EXPECT_EQ(codes, c.codes);
        EXPECT_EQ(codeTexts(data), std::vector<std::string>{c.texts});
    }
}

// Each SNP column learns its own pair. Column a meets G first (GG 0, AG 1, AA 2). Column b learns
// T from the half-missing 0T (code 3), so CC gives 2 and TC gives 1.
TEST(GenotypeFileReader, SubjectRowsLearnEverySnpOnItsOwn) {
    TestFiles files;
    const Gwas::Data data = readGenotype(files, "#Ind-Allele a b\nS1 GG 0T\nS2 AG CC\nS3 AA TC\n");
    EXPECT_EQ(codeRows(*data.genotype), (std::vector<std::string>{"S1 03", "S2 12", "S3 21"}));
    EXPECT_EQ(codeTexts(data), (std::vector<std::string>{"GG AG AA 00", "TT CT CC 00"}));
}

struct ErrorCase {
    const char* content;
    const char* message; // after the prefix
    // A duplicated row name, a SNP in #Mk or a subject in #Ind, is reported with the header's line
    // number rather than the line where it repeats.
    unsigned int lineNo; // 0: no line in the prefix
};

// Builds the two message prefixes: without a line number for errors not tied to a line, and with
// "reads to line N" otherwise.
std::string genotypePrefix(const std::string& fileName, unsigned int lineNo) {
    if (lineNo == 0) {
        return "An error is detected when the program is reading the genotype file '" + fileName + "': ";
    }
    return "An error is detected when the program reads to line " + std::to_string(lineNo) + " of the genotype file '" +
           fileName + "': ";
}

TEST(GenotypeFileReader, ReportsEachFaultWithItsLineSnpAndSubject) {
    const std::string unknownLayout = "The first column must be #Mk, #Ind, #Mk-Allele or #Ind-Allele.";
    const ErrorCase cases[] = {
        {"", unknownLayout.c_str(), 1},
        {" \n\n#mk S1\nrs1 0\n", unknownLayout.c_str(), 3},
        {"#Mk-Alleles S1\nrs1 AA\n", unknownLayout.c_str(), 1},
        {"#MkS1\nrs1 0\n", unknownLayout.c_str(), 1},
        {"#Mk\nrs1 0\n", "No subject is read.", 1},
        {"\n#Ind\nS1 0\n", "No SNP name is read.", 2},
        {"#Mk S1 S2 S1\nrs1 0 0 0\n", "The subject 'S1' is duplicated.", 1},
        {"#Mk S1\n\n", "No SNP is read.", 1},
        {"#Mk S1\n\nrs1 0\nrs2 1\nrs1 2\n", "The SNP 'rs1' is duplicated.", 1},
        {"\n#Ind rs1 rs2\nS1 0 1\nS1 1 1\n", "The subject 'S1' is duplicated.", 2},
        {"#Mk S1 S2 S3\nrs1 0 1 2\n\nrs2 0 1\nrs3 1 1 1\n",
         "Unable to read the genotype of SNP 'rs2' of subject 'S3', unexpected end-of-line is met.", 4},
        {"#Ind rs1 rs2\nS1 0 1\r\nS2 1\r\n",
         "Unable to read the genotype of SNP 'rs2' of subject 'S2', unexpected end-of-line is met.", 3},
        {"#Mk-Allele S1\nrs1 A\nrs2 AA\n",
         "Unable to read the genotype of SNP 'rs1' of subject 'S1', unexpected end-of-line is met.", 2},
        {"#Mk-Allele S1 S2\nrs1 AG A GT\n",
         "The genotype of SNP 'rs1' of subject 'S2' is invalid: The allele 'GT' is not a character. Please make sure "
         "that every allele is a character (e.g. A, C, G, T).",
         2},
        {"#Ind-Allele rs1\nS1 AG\nS2 AGT\n", "The genotype 'AGT' of SNP 'rs1' of subject 'S2' is not biallelic.", 3},
        {"#Ind-Allele rs1 rs2\nS1 AG CC\nS2 AT CC\n",
         "The allele 'T' of SNP 'rs1' of subject 'S2' is unexpected. According to the genotypes that have been read "
         "for this SNP, the expected alleles for are A and G. Note that missing alleles should be denoted by 0.",
         3},
        // A third allele on a SNP that knows only its first is no heterozygote.
        {"#Mk-Allele S1 S2 S3\nrs1 AA CT CC\n",
         "The allele 'T' of SNP 'rs1' of subject 'S2' is unexpected. According to the genotypes that have been read "
         "for this SNP, the expected alleles for are A and C. Note that missing alleles should be denoted by 0.",
         2},
    };
    // Each case gets its own TestFiles, so no file from an earlier case is left behind.
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.content);
        TestFiles files;
        const std::string fileName = files.path("g.txt");
        files.write("g.txt", c.content);
        EXPECT_EQ(readingError(Options().set("geno", fileName)), genotypePrefix(fileName, c.lineNo) + c.message);
    }
}

TEST(GenotypeFileReader, GenotypeErrorsCarryTheIndicesToo) {
    TestFiles files;
    const std::string fileName = files.write("g.txt", "#Mk S1 S2 S3\nrs1 0 1 2\nrs2 0 1\n");
    try {
        readQuietly(Options().set("geno", fileName));
        FAIL() << "no error";
    } catch (const Gwas::NoGenotypeException& e) {
        EXPECT_EQ(*boost::get_error_info<Gwas::TagSnpIdx>(e), 1u);
        EXPECT_EQ(*boost::get_error_info<Gwas::TagSubjectIdx>(e), 2u);
        EXPECT_EQ(*boost::get_error_info<Gwas::TagLineNo>(e), 3u);
    }
}

// Without a geno option the message has no file prefix. A missing file and a path with an empty
// file name both fail to open and get the prefix without a line.
TEST(GenotypeFileReader, MissingOptionAndMissingFile) {
    EXPECT_EQ(readingError(Options()), "No genotype data is read.");
    TestFiles files;
    const std::string fileName = files.path("absent.txt");
    EXPECT_EQ(readingError(Options().set("geno", fileName)), genotypePrefix(fileName, 0) + "Unable to open the file.");
    EXPECT_EQ(readingError(Options().set("geno", files.path(""))),
              genotypePrefix(files.path(""), 0) + "Unable to open the file.");
}

struct SubjectCase {
    const char* genotype;
    const char* message; // after the prefix; empty: the reading passes
};

// The phenotype file lists S1, S2 and S3; the order of subjects may differ between the files. When
// the counts match, an unknown subject is named. When they differ, the counts are reported, with
// "subject" in the singular for 1. These messages carry the prefix without a line number.
TEST(GenotypeFileReader, ComparesItsSubjectsWithThePhenotypesFirst) {
    const SubjectCase cases[] = {
        {"#Mk S3 S2 S1\nrs1 0 1 2\n", ""},
        {"#Ind rs1\nS2 0\nS3 1\nS1 2\n", ""},
        {"#Mk S1 S2 S4\nrs1 0 1 2\n", "subject 'S4' is found in the genotype data but not in The phenotype data."},
        {"#Ind-Allele rs1\nS1 AA\nS4 AG\nS3 GG\n",
         "subject 'S4' is found in the genotype data but not in The phenotype data."},
        {"#Mk S1 S2\nrs1 0 1\n", "The phenotype data contains 3 subjects, but the genotype data contains 2 subjects."},
        {"#Ind rs1\nS1 0\nS2 0\nS3 0\nS4 0\n",
         "The phenotype data contains 3 subjects, but the genotype data contains 4 subjects."},
        {"#Mk S1\nrs1 0\n", "The phenotype data contains 3 subjects, but the genotype data contains 1 subject."},
        // The subjects are compared before any genotype is read.
        {"#Mk S1 S2 S4\nrs1 0 1 2\nrs2 0 1\n",
         "subject 'S4' is found in the genotype data but not in The phenotype data."},
    };
    for (const SubjectCase& c : cases) {
        SCOPED_TRACE(c.genotype);
        TestFiles files;
        const std::string fileName = files.write("g.txt", c.genotype);
        Options options;
        options.set("geno", fileName).set("pheno", files.write("p.txt", "ID t\nS1 1\nS2 2\nS3 3\n"));
        // An empty message means the reading must pass, which readingError shows as "no error".
        const std::string expected = *c.message ? genotypePrefix(fileName, 0) + c.message : "no error";
        EXPECT_EQ(readingError(options), expected);
    }
}

TEST(GenotypeFileReader, MapErrorsNameTheMapFileAndComeBeforeGenotypeErrors) {
    TestFiles files;
    const std::string genotype = files.write("g.txt", "#Mk S1 S2\nrs1 0 1\nrs2 0\n");
    const std::string map = files.write("m.txt", "rs1 1 10\nrs3 1 20\n");
    EXPECT_EQ(readingError(Options().set("geno", genotype).set("map", map)),
              "An error is detected when the program is reading the map file '" + map +
                  "': SNP 'rs3' is found in the map file '" + map + "' but not in The genotype data.");
    files.write("m.txt", "rs1 1 10\nrs2 300 20\n");
    EXPECT_EQ(readingError(Options().set("geno", genotype).set("map", map)),
              "An error is detected when the program reads to line 2 of the map file '" + map +
                  "': 300 is not a valid chromosome number, please make sure that every chromosome number is an "
                  "unsigned integer between 0 and 255.");
}

// The duplicated subject S1 is never reported: with subject rows, the map's one SNP is compared
// with the header's two SNPs before any subject row is read.
TEST(GenotypeFileReader, SubjectRowsTakeLocationsBeforeTheSubjects) {
    TestFiles files;
    const std::string genotype = files.write("g.txt", "#Ind rs1 rs2\nS1 0 1\nS1 1 1\n");
    const std::string map = files.write("m.txt", "rs1 1 10\n");
    EXPECT_EQ(readingError(Options().set("geno", genotype).set("map", map)),
              "An error is detected when the program is reading the map file '" + map +
                  "': The genotype data contains 2 SNPs, but the map file '" + map + "' contains 1 SNP.");
}

} // namespace
