/*
 * Unit tests for the Muldavre-like data file, which holds header lines, a trait body and a marker
 * body in one file, read through readQuietly or readingError with the 'muldavre-data' option. They
 * trace how header lines set the chromosome layout, marker codes and trait count, and how the
 * bodies become phenotypes and coded genotypes in the marker body's subject order. They also cover
 * which native files may fill in what the data file lacks and which must not duplicate it. Fault
 * cases pin each message and the line it is reported at.
 */
#include <string>
#include <vector>

#include <boost/tuple/tuple_comparison.hpp>
#include <gtest/gtest.h>

#include "ReaderTestSupport.h"
#include "data/Data.h"
#include "data/GenotypeText.h"

namespace {

typedef std::vector<std::string> Names;

// Phenotype names in stored order, so whole lists compare in one check.
Names phenotypeNames(const Gwas::Data& data) {
    Names names;
    for (const auto& phenotype : data.phenotypes) {
        names.push_back(phenotype->name());
    }
    return names;
}

// The codes of every subject, in the genotype's subject order, one string per
// subject.
Names codeRows(const Gwas::Genotype& genotype) {
    // For example, a subject S3 with codes 0, 2 and 1 on three SNPs gives "S3:021"; codes are
    // joined without separators, so each is read as one digit.
    Names rows;
    for (unsigned int k = 0; k < genotype.numSubjects(); ++k) {
        std::string row = genotype.subjectName(k) + ":";
        for (unsigned int i = 0; i < genotype.numSnps(); ++i) {
            row += std::to_string(genotype.code(k, i));
        }
        rows.push_back(row);
    }
    return rows;
}

// _TotalSnps 3 2 1 gives a total of 3, then 2 SNPs on Chr1 and 1 on Chr2, which is where
// ChrsHeaders {{1,2},{2,1}} and chrs {1,1,2} come from. _TraitNumber 2 makes y1 and y2 the traits
// after SubjectId, leaving age and sex as covariates. The words after *TraitBegin* are dropped,
// while the second *TraitEnd* line, outside any body, is kept among otherLines.
const char* const fullFile = "_DistanceUnit   cM\n"
                             "# any comment\n"
                             "_Chromosomes 9 Chr1 Chr2\n"
                             "_TotalSnps 3 2 1\n"
                             "_MarkerCode P1=AA F1=AB P2=BB\n"
                             "_TraitNumber 2\n"
                             "\n"
                             "*TraitBegin* ignored\n"
                             "age sex SubjectId y1 y2 ;\n"
                             "30 1 S1 1.5 0 ;\n"
                             "\n"
                             ". 2 S2 2 1 ;\n"
                             "40 1 S3 - 1 ;\n"
                             "*TraitEnd*\n"
                             "*TraitEnd* with more\n"
                             "*MarkerBegin*\n"
                             "#Mk S3 S1 S2 ;\n"
                             "rs1 AA AB BB ;\n"
                             "rs2 BB 0 AA ;\n"
                             "rs3 AB AA . ;\n"
                             "*MarkerEnd*\n"
                             "_Trailer\n";

TEST(MuldavreDataFile, ReadsHeaderLinesBothBodiesAndOtherLines) {
    TestFiles files;
    const Gwas::Data data = readQuietly(Options().set("muldavre-data", files.write("d.txt", fullFile)));
    // Lines that are neither headers nor body lines are kept with their tokens rejoined by tabs,
    // so '# any comment' becomes '#\tany\tcomment'.
    EXPECT_EQ(data.otherLines, Names({"_DistanceUnit\tcM", "#\tany\tcomment", "*TraitEnd*\twith\tmore", "_Trailer"}));
    EXPECT_EQ(data.chromosomes, Gwas::ChrsHeaders({{1, 2}, {2, 1}}));
    ASSERT_TRUE(data.markerCodes);
    EXPECT_EQ(*data.markerCodes, Gwas::MarkerCodes("AA", "AB", "BB"));
    // Subjects follow the marker header: S3, S1, S2. With P1=AA, F1=AB and P2=BB coded 0, 1 and 2,
    // and '0' or '.' coded 3, rs2's 'BB 0 AA' gives S3 2, S1 3 and S2 0, the middle digit of each
    // row.
    EXPECT_EQ(codeRows(*data.genotype), Names({"S3:021", "S1:130", "S2:203"}));
    const Gwas::SnpLocations& locations = data.genotype->snpLocations();
    EXPECT_EQ(std::vector<int>(locations.chrs.get(), locations.chrs.get() + 3), std::vector<int>({1, 1, 2}));
    EXPECT_EQ(std::vector<unsigned int>(locations.bps.get(), locations.bps.get() + 3),
              std::vector<unsigned int>({0, 0, 0}));
    const auto* text = dynamic_cast<const Gwas::NonAlleleFormGenotypeText*>(data.genotypeText.get());
    ASSERT_NE(text, nullptr);
    EXPECT_FALSE(text->subjectRows());
    // The text keeps the raw token: subject index 1 (S1) at SNP index 0 (rs1) is AB, the same cell
    // coded 1 above.
    EXPECT_EQ(text->text(1, 0), "AB");
    // Covariates first, in header order, whatever their names; then the
    // traits; all in the marker body's subject order.
    EXPECT_EQ(phenotypeNames(data), Names({"age", "sex", "y1", "y2"}));
    EXPECT_EQ(data.numCovariates, 2u);
    const Gwas::Phenotype& age = *data.phenotypes[0];
    EXPECT_EQ(age.subjects(), data.genotype->subjects());
    // Values are in the marker order S3, S1, S2: age is 40 for S3 and 30 for S1. S2's '.' is
    // flagged in missing() at index 2, as S3's '-' for y1 is at index 0.
    EXPECT_EQ(std::vector<float>(age.values().get(), age.values().get() + 3), std::vector<float>({40, 30, 30}));
    EXPECT_EQ(age.missing()[2], true);
    const Gwas::Phenotype& y1 = *data.phenotypes[2];
    EXPECT_EQ(std::vector<float>(y1.values().get(), y1.values().get() + 3), std::vector<float>({1.5f, 1.5f, 2}));
    EXPECT_EQ(y1.missing()[0], true);
}

struct TraitHeaderCase {
    const char* header;
    const char* numTraits;
    Names names;
    std::size_t numCovariates;
};

TEST(MuldavreDataFile, TraitHeaderGivesCovariatesBeforeTheSubjectColumnAndTraitsAfterIt) {
    // Inside a trait header, '#c' is an ordinary covariate name, not a comment.
    const TraitHeaderCase cases[] = {
        {"ID y1 ;", "1", {"y1"}, 0},
        {"age sex ID y1 y2 ;", "2", {"age", "sex", "y1", "y2"}, 2},
        {"#c ID y1 y2 ;", "2", {"#c", "y1", "y2"}, 1},
        {"a b c ID y ;", "1", {"a", "b", "c", "y"}, 3},
    };
    for (const TraitHeaderCase& c : cases) {
        SCOPED_TRACE(c.header);
        // One extra column holds the subject. It is placed at index numCovariates, and every other
        // column holds its own index, so the last trait must read numColumns - 1. For example, 'a
        // b c ID y ;' builds '0 1 2 S1 4 ;' and expects 4.
        const std::size_t numColumns = c.names.size() + 1;
        std::string row;
        for (std::size_t i = 0; i < numColumns; ++i) {
            row += i == c.numCovariates ? "S1 " : std::to_string(i) + " ";
        }
        TestFiles files;
        const std::string content =
            std::string("_TraitNumber ") + c.numTraits + "\n*TraitBegin*\n" + c.header + "\n" + row + ";\n*TraitEnd*\n";
        // The data file has no marker body here, so a one-subject genotype file is given alongside
        // it.
        const Gwas::Data data = readQuietly(Options()
                                                .set("muldavre-data", files.write("d.txt", content))
                                                .set("geno", files.write("g.txt", "#Mk S1\nrs1 0\n")));
        EXPECT_EQ(phenotypeNames(data), c.names);
        EXPECT_EQ(data.numCovariates, c.numCovariates);
        EXPECT_EQ(data.phenotypes.back()->values()[0], static_cast<float>(numColumns - 1));
    }
}

// Marks messages that carry no file prefix at all, unlike 0, which keeps the prefix but gives no
// line.
const int noPrefix = -1;

struct FaultCase {
    std::string content;
    int lineNo; // 0: no line in the prefix
    const char* message;
};

TEST(MuldavreDataFile, ReportsEachFaultAtItsLine) {
    const std::string traitBody = "_TraitNumber 1\n*TraitBegin*\nID y ;\nS1 1 ;\nS2 2 ;\n*TraitEnd*\n";
    const std::string markerBody = "*MarkerBegin*\n#Ind rs1 rs2 ;\nS1 0 1 ;\nS2 2 . ;\n*MarkerEnd*\n";
    const FaultCase cases[] = {
        {"_TraitNumber\n", 1, "No trait number is read."},
        {"\n_TraitNumber -0\n", 2, "The trait number is invalid, please make sure it is a positive integer."},
        {"*TraitBegin*\nID y ;\nS1 1 ;\n_TraitNumber 1\n", 1, "_TraitNumber is not specified before *TraitBegin*."},
        // These two messages explain the header lines themselves.
        {"_Chromosomes Chr1\n", noPrefix,
         "The _Chromosomes header is invalid. There should be at least two columns following _Chromosomes. The first "
         "column is the number of chromosomes, which should be a positive integer N. Following N should be N "
         "columns, each of which is in the form of Chr<n>, where <n> is an integer between 0 and 255 inclusively."},
        {"_TotalSnps 1 1\n_Chromosomes 1 Chr1\n", noPrefix, "Before _TotalSnps there should be a _Chromosomes header."},
        {"_Chromosomes 1 Chr1\n\n_TotalSnps 1 1 1\n", 3,
         "The _Chromosomes header contains 2 columns, but the _TotalSnps header contains 3 columns."},
        {"_Chromosomes 1 Chr1\n_TotalSnps 1 x\n", 2,
         "x is not a valid number of markers, please make sure that it is an unsigned integer."},
        {"x\n_MarkerCode P1=A P2=B\n", 2, "F1 is not set yet."},
        {"_MarkerCode P1=A F1=H P2=B x\n", 1,
         "\"x\" is an invalid marker code. Please make sure that all the marker codes are in the form of key=value."},
        {"_TraitNumber 2\n*TraitBegin*\nID y1 ;\n", 3, "There should be at least 4 columns."},
        {"_TraitNumber 2\n*TraitBegin*\n", 3, "There should be at least 4 columns."},
        {"_TraitNumber 1\n*TraitBegin*\nc ID y\n1 S1 1\n", 3,
         "The header line does not end with ';'. Please end it with ';', which closes the list of names; otherwise "
         "the last name would be taken for the end."},
        {"_TraitNumber 1\n*TraitBegin*\nage ID age ;\nS1 1 ;\n", 3, "The phenotype name 'age' is duplicated."},
        {"_TraitNumber 1\n*TraitBegin*\nc ID y ;\n1 S1 1 ;\n\n2\n", 6, "No subject name is read."},
        {"_TraitNumber 1\n*TraitBegin*\nID y ;\n*TraitEnd*\n", 3, "No subject name is read."},
        {"_TraitNumber 1\n*TraitBegin*\nID y ;\nS1 1 ;\nS1 2 ;\n", 3, "The subject name 'S1' is duplicated."},
        {"_TraitNumber 1\n*TraitBegin*\nID y ;\nS1 1 ;\nS2 y ;\n", 5,
         "'y' is not a valid phenotype value. Please make sure that every phenotype value is an integer or a "
         "floating point number. Missing values should be denoted by ., ?, - or N/A."},
        {"_TraitNumber 1\n*TraitBegin*\nc ID y ;\n1 S1\n", 4,
         "Unable to read the phenotype value of subject 'S1', phenotype 'y', unexpected end-of-line is met."},
        // The ";" that closes a row is no value: a row one value short ends
        // early at it.
        {"_TraitNumber 2\n*TraitBegin*\nID y z ;\nS1 1 ;\n", 4,
         "Unable to read the phenotype value of subject 'S1', phenotype 'z', unexpected end-of-line is met."},
        {"_TraitNumber 1\n*TraitBegin*\nc d ID y ;\n1 ; S1 2 ;\n", 4,
         "Unable to read the phenotype value of subject 'S1', phenotype 'd', unexpected end-of-line is met."},
        {"_TraitNumber 1\n*TraitBegin*\nc ID y ;\n1 ;\n", 4, "No subject name is read."},
        {traitBody + "\n*TraitBegin*\nID y ;\nS1 1 ;\n", 8, "More than one trait body is detected."},
        {markerBody + "*MarkerBegin*\n#Ind rs1 ;\nS1 0 ;\n", 6, "More than one marker body is detected."},
        {"*MarkerBegin*\n\n#ind rs1 ;\nS1 0 ;\n", 3, "The first column must be #Mk, #Ind, #Mk-Allele or #Ind-Allele."},
        {"*MarkerBegin*\n", 2, "The first column must be #Mk, #Ind, #Mk-Allele or #Ind-Allele."},
        {"*MarkerBegin*\n#Mk S1 S2\nrs1 0 1\n", 2,
         "The header line does not end with ';'. Please end it with ';', which closes the list of names; otherwise "
         "the last name would be taken for the end."},
        {"*MarkerBegin*\n#Ind-Allele rs1 rs2 end\nS1 AA AC\n", 2,
         "The header line does not end with ';'. Please end it with ';', which closes the list of names; otherwise "
         "the last name would be taken for the end."},
        {"*MarkerBegin*\n#Mk ;\nrs1 0 ;\n", 2, "No subject is read."},
        {"*MarkerBegin*\n#Mk S1 S1 ;\nrs1 0 0 ;\n", 2, "The subject 'S1' is duplicated."},
        {"*MarkerBegin*\n#Mk S1 S2 ;\n*MarkerEnd*\n", 2, "No SNP is read."},
        {"*MarkerBegin*\n#Mk S1 S2 ;\nrs1 0 1 ;\n\nrs2 0\n*MarkerEnd*\n", 5,
         "Unable to read the genotype of SNP 'rs2' of subject 'S2', unexpected end-of-line is met."},
        {"*MarkerBegin*\n#Mk S1 S2 S3 ;\nrs1 0 1 2 ;\nrs2 2 1 ;\n*MarkerEnd*\n", 4,
         "Unable to read the genotype of SNP 'rs2' of subject 'S3', unexpected end-of-line is met."},
        {"*MarkerBegin*\n#Mk-Allele S1 S2 ;\nrs1 AA A ;\n*MarkerEnd*\n", 3,
         "Unable to read the genotype of SNP 'rs1' of subject 'S2', unexpected end-of-line is met."},
        {"*MarkerBegin*\n#Ind rs1 rs2 ;\nS1 0 ; 1\n*MarkerEnd*\n", 3,
         "Unable to read the genotype of SNP 'rs2' of subject 'S1', unexpected end-of-line is met."},
        {"*MarkerBegin*\n#Ind-Allele rs1 rs2 ;\nS1 A C ; G\n*MarkerEnd*\n", 3,
         "Unable to read the genotype of SNP 'rs2' of subject 'S1', unexpected end-of-line is met."},
        {"*MarkerBegin*\n#Ind-Allele rs1 ;\nS1 AA ;\nS2 AC ;\nS3 GT ;\n", 5,
         "The allele 'G' of SNP 'rs1' of subject 'S3' is unexpected. According to the genotypes that have been read "
         "for this SNP, the expected alleles for are A and C. Note that missing alleles should be denoted by 0."},
        {"_Chromosomes 2 Chr1 Chr2\n_TotalSnps 3 1 2\n" + markerBody, 4,
         "The genotype data contains 2 SNPs, but the _TotalSnps header contains 3 SNPs."},
        {"_Chromosomes 2 Chr1 Chr2\n*MarkerBegin*\n#Mk S1 ;\nrs1 0 ;\n", 3,
         "The genotype data contains 1 SNP, but the _TotalSnps header contains 0 SNP."},
        // A second "_Chromosomes" line starts again from counts of 0.
        {"_Chromosomes 1 Chr5\n_TotalSnps 1 1\n_Chromosomes 1 Chr6\n*MarkerBegin*\n#Mk S1 ;\nrs1 0 ;\n", 5,
         "The genotype data contains 1 SNP, but the _TotalSnps header contains 0 SNP."},
        // With the trait body first, the marker body's header is compared with it.
        {"_TraitNumber 1\n*TraitBegin*\nID y ;\nS1 1 ;\nS2 2 ;\n*TraitEnd*\n*MarkerBegin*\n#Mk S1 S3 ;\nrs1 0 1 ;\n", 8,
         "subject 'S3' is found in the genotype data but not in The phenotype data."},
        {"_TraitNumber 1\n*TraitBegin*\nID y ;\nS1 1 ;\nS2 2 ;\n*TraitEnd*\n*MarkerBegin*\n#Ind rs1 ;\nS1 0 ;\n", 8,
         "The phenotype data contains 2 subjects, but the genotype data contains 1 subject."},
        // With the marker body first, at the end of the file.
        {markerBody + "_TraitNumber 1\n*TraitBegin*\nID y ;\nS1 1 ;\nS3 2 ;\n", 0,
         "subject 'S3' is found in the phenotype data but not in The genotype data."},
        {markerBody + "_TraitNumber 1\n*TraitBegin*\nID y ;\nS1 1 ;\n", 0,
         "The genotype data contains 2 subjects, but the phenotype data contains 1 subject."},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.content);
        TestFiles files;
        const std::string fileName = files.write("d.txt", c.content);
        // -1 is checked before the cast, which would otherwise turn it into a huge line number.
        const std::string prefix =
            c.lineNo == noPrefix ? "" : fileErrorPrefix("data", fileName, static_cast<unsigned int>(c.lineNo));
        EXPECT_EQ(readingError(Options().set("muldavre-data", fileName)), prefix + c.message);
    }
}

TEST(MuldavreDataFile, MissingFile) {
    TestFiles files;
    const std::string fileName = files.path("absent.txt");
    // A data file that cannot be opened is reported with the 'data' label and no line.
    EXPECT_EQ(readingError(Options().set("muldavre-data", fileName)),
              fileErrorPrefix("data", fileName, 0) + "Unable to open the file.");
}

TEST(MuldavreDataFile, MapErrorsInsideTheMarkerBodyKeepTheMapFileAndItsOwnLine) {
    TestFiles files;
    const std::string data = files.write("d.txt", "\n\n\n*MarkerBegin*\n#Mk S1 ;\nrs1 0 ;\nrs2 1 ;\n*MarkerEnd*\n");
    const std::string muldavreMap = files.write("mm.txt", "_MarkerNumbers 2\n*MapBegin*\n#M Ch1\n1 5\n2 x\n");
    EXPECT_EQ(readingError(Options().set("muldavre-data", data).set("muldavre-map", muldavreMap)),
              fileErrorPrefix("map", muldavreMap, 5) +
                  "x is not a valid physical location of SNP, please make sure that every physical location is "
                  "an unsigned integer indicating the base-pair location");
    const std::string badChr = files.write("mc.txt", "_MarkerNumbers 2\n*MapBegin*\n#M Ch300\n");
    EXPECT_EQ(readingError(Options().set("muldavre-data", data).set("muldavre-map", badChr)),
              fileErrorPrefix("map", badChr, 0) +
                  "Ch300 is not a valid chromosome number. Please make sure it's in the form of Ch[num], where "
                  "[num] is a number between 0 and 255 (inclusive).");
    const std::string nativeMap = files.write("m.txt", "rs1 1 1\nrs9 1 2\n");
    EXPECT_EQ(readingError(Options().set("muldavre-data", data).set("map", nativeMap)),
              fileErrorPrefix("map", nativeMap, 0) + "SNP 'rs9' is found in the map file '" + nativeMap +
                  "' but not in The genotype data.");
    // rs2 comes first in this map, but rs1 holds index 0, so chrs[0] is rs1's 4 and bps[1] is
    // rs2's 30.
    const Gwas::Data read =
        readQuietly(Options().set("muldavre-data", data).set("map", files.write("n.txt", "rs2 3 30\nrs1 4 40\n")));
    EXPECT_EQ(read.genotype->snpLocations().chrs[0], 4);
    EXPECT_EQ(read.genotype->snpLocations().bps[1], 30u);
}

TEST(MuldavreDataFile, MarkerCodesAfterTheMarkerBodyAreKeptButNotUsedForIt) {
    TestFiles files;
    // No _MarkerCode line comes before the body, so '0' and '1' stay codes 0 and 1 and 'A' becomes
    // 3; the later _MarkerCode line is still stored in markerCodes.
    const std::string content =
        "*MarkerBegin*\n#Ind rs1 rs2 rs3 ;\nS1 0 1 A ;\n*MarkerEnd*\n_MarkerCode P1=A F1=B P2=C\n";
    const Gwas::Data data = readQuietly(Options().set("muldavre-data", files.write("d.txt", content)));
    EXPECT_EQ(codeRows(*data.genotype), Names({"S1:013"}));
    ASSERT_TRUE(data.markerCodes);
    EXPECT_EQ(*data.markerCodes, Gwas::MarkerCodes("A", "B", "C"));
    // A later line replaces an earlier one.
    const Gwas::Data twice = readQuietly(Options().set(
        "muldavre-data", files.write("e.txt", "_MarkerCode P1=A F1=B P2=C\n_MarkerCode P1=x F1=y P2=z\n" + content)));
    // This file has A/B/C, then x/y/z, which is in effect for the body and turns 0, 1 and A all
    // into 3, then the A/B/C line after the body, which is what markerCodes holds.
    EXPECT_EQ(codeRows(*twice.genotype), Names({"S1:333"}));
    EXPECT_EQ(*twice.markerCodes, Gwas::MarkerCodes("A", "B", "C"));
}

TEST(MuldavreDataFile, ASecondChromosomesLineReplacesTheFirst) {
    TestFiles files;
    const std::string content = "_Chromosomes 1 Chr5\n_TotalSnps 1 1\n_Chromosomes 2 Chr6 Chr7\n_TotalSnps 1 0 1\n"
                                "*MarkerBegin*\n#Mk S1 ;\nrs1 0 ;\n";
    const Gwas::Data data = readQuietly(Options().set("muldavre-data", files.write("d.txt", content)));
    // _TotalSnps 1 0 1 gives Chr6 no SNPs and Chr7 one, so the only SNP is on chromosome 7 and
    // Chr5 no longer appears.
    EXPECT_EQ(data.chromosomes, Gwas::ChrsHeaders({{6, 0}, {7, 1}}));
    EXPECT_EQ(data.genotype->snpLocations().chrs[0], 7);
}

TEST(MuldavreDataFile, BodiesRunToTheEndOfTheFileWithoutTheirEndLines) {
    TestFiles files;
    const Gwas::Data traitLast = readQuietly(Options().set(
        "muldavre-data", files.write("d.txt", "*MarkerBegin*\n#Mk-Allele S1 S2 ;\nrs1 AA CA "
                                              ";\n*MarkerEnd*\n_TraitNumber 1\n*TraitBegin*\nID y ;\nS2 1 ;\nS1 3 ;")));
    // The final trait line has no newline and no *TraitEnd*, yet it is read. Values follow the
    // genotype order S1, S2, so values()[0] is S1's 3.
    EXPECT_EQ(phenotypeNames(traitLast), Names({"y"}));
    EXPECT_EQ(traitLast.phenotypes[0]->values()[0], 3);
    const Gwas::Data markerLast = readQuietly(Options().set(
        "muldavre-data",
        files.write("e.txt", "_TraitNumber 1\n*TraitBegin*\nID y ;\nS2 1 ;\nS1 3 "
                             ";\n*TraitEnd*\n*MarkerBegin*\n#Mk-Allele S1 S2 ;\nrs1 AA CA ;\nrs2 GG GG ;")));
    // For rs1, AA is 0 and the mixed CA is 1; rs2's GG is 0 for both subjects.
    EXPECT_EQ(codeRows(*markerLast.genotype), Names({"S1:00", "S2:10"}));
}

TEST(MuldavreDataFile, RefusesTheNativeFilesItMakesRedundant) {
    TestFiles files;
    const std::string traitOnly = files.write("t.txt", "_TraitNumber 1\n*TraitBegin*\nID y ;\nS1 1 ;\nS2 2 ;\n");
    const std::string markerOnly = files.write("m.txt", "*MarkerBegin*\n#Mk S2 S1 ;\nrs1 0 1 ;\n");
    const std::string pheno = files.write("p.txt", "ID z\nS1 1\nS2 2\n");
    const std::string geno = files.write("g.txt", "#Mk S1 S2\nrs1 0 1\n");
    // The genotype file is not even opened.
    EXPECT_EQ(readingError(Options().set("muldavre-data", traitOnly).set("pheno", pheno).set("geno", files.path("x"))),
              "The Muldavre-like data file '" + traitOnly + "' already contains phenotype data, the phenotype file '" +
                  pheno + "' should not be provided.");
    // The pheno file given here is valid, so the clash between the marker body and geno is the
    // message that surfaces.
    EXPECT_EQ(readingError(Options().set("muldavre-data", markerOnly).set("pheno", pheno).set("geno", geno)),
              "The Muldavre-like data file '" + markerOnly + "' already contains genotype data, the genotype file '" +
                  geno + "' should not be provided.");
    // The phenotype file is read before the genotype conflict is found.
    EXPECT_EQ(readingError(
                  Options().set("muldavre-data", markerOnly).set("pheno", files.path("absent.txt")).set("geno", geno)),
              fileErrorPrefix("phenotype", files.path("absent.txt"), 0) + "Unable to open the file.");
}

TEST(MuldavreDataFile, NativeFilesFillWhatTheDataFileLacks) {
    TestFiles files;
    const std::string map = files.write("map.txt", "rs1 9 90\nrs2 9 91\n");
    // A trait body alone: the genotype comes from its file, located by the
    // data file's chromosome headers rather than by the map.
    const Gwas::Data traits = readQuietly(
        Options()
            .set("muldavre-data", files.write("t.txt", "_Chromosomes 1 Chr4\n_TotalSnps 2 2\n"
                                                       "_TraitNumber 1\n*TraitBegin*\nID y ;\nS1 1 ;\nS2 2 ;\n"))
            .set("geno", files.write("g.txt", "#Mk S2 S1\nrs1 0 1\nrs2 2 2\n"))
            .set("map", map));
    // Both SNPs are on the Chr4 header's chromosome 4 with position 0, not the map's 9 and 91.
    // values()[0] is S2's 2, since S2 comes first in the genotype file.
    EXPECT_EQ(traits.genotype->snpLocations().chrs[1], 4);
    EXPECT_EQ(traits.genotype->snpLocations().bps[1], 0u);
    EXPECT_EQ(traits.phenotypes[0]->values()[0], 2);
    // A marker body alone: the phenotypes come from their file, and are put in
    // the genotype's subject order; a subject mismatch names no file.
    const std::string markers = files.write("m.txt", "*MarkerBegin*\n#Mk S2 S1 ;\nrs1 0 1 ;\nrs2 1 1 ;\n");
    const Gwas::Data genotype = readQuietly(Options()
                                                .set("muldavre-data", markers)
                                                .set("pheno", files.write("p.txt", "ID #c z\nS1 1 5\nS2 2 6\n"))
                                                .set("map", map));
    // '#c' in the phenotype file is a covariate, giving numCovariates 1. z's values()[0] is S2's
    // 6, since S2 leads the marker header. The map applies here, so bps[1] is rs2's 91.
    EXPECT_EQ(phenotypeNames(genotype), Names({"#c", "z"}));
    EXPECT_EQ(genotype.numCovariates, 1u);
    EXPECT_EQ(genotype.phenotypes[1]->values()[0], 6);
    EXPECT_EQ(genotype.genotype->snpLocations().bps[1], 91u);
    EXPECT_EQ(
        readingError(Options().set("muldavre-data", markers).set("pheno", files.write("q.txt", "ID z\nS1 1\nS3 2\n"))),
        "subject 'S3' is found in the phenotype data but not in The genotype data.");
    // Header lines alone.
    const Gwas::Data headers = readQuietly(
        Options().set("muldavre-data", files.write("h.txt", "_DistanceUnit bp\n")).set("geno", files.path("g.txt")));
    EXPECT_EQ(headers.otherLines, Names({"_DistanceUnit\tbp"}));
    EXPECT_TRUE(headers.phenotypes.empty());
}

} // namespace
