/*
 * Checks that each exception's what() builds its message from the Boost error_info details
 * attached to it with operator<<, and checks the exact wording. whatOf makes each catalogue case a
 * one-liner: it attaches tags to a fresh exception and returns the text. The catalogue shows when
 * the data-file prefix is added, which count picks a singular or plural noun, how names win over
 * indices, and which exceptions ignore the file tags. The separate tests cover what() when a
 * needed detail is missing, the type name left by BOOST_THROW_EXCEPTION's wrapper, what() changing
 * a stored tag, and tags attached during a rethrow reaching the message.
 */
#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include <boost/exception/errinfo_errno.hpp>
#include <gtest/gtest.h>

#include "NamedCase.h"
#include "analysis/ProgramOptions.h"
#include "data/DataFileExceptions.h"
#include "data/DataFileExceptionsInternal.h"
#include "data/GeneralExceptions.h"

using namespace Gwas;

namespace {

// Constructs the exception, attaches the details in order and returns what().
template <class E, class... Details>
std::string whatOf(E e, const Details&... details) {
    (void)(e << ... << details);
    // The fold (e << ... << details) is a left fold, ((e << d1) << d2) and so on, so tags attach
    // in argument order and a later tag of the same kind replaces an earlier one. what() is called
    // on the local copy e only after every detail is on it.
    return e.what();
}

// linePrefix is used when a file name and a line number are both attached, and filePrefix when
// there is a file name but no line. Without TagFileName, as in NoPrefixWithoutFileName, no prefix
// appears at all.
const std::string linePrefix = "An error is detected when the program reads to line 12 of the genotype file 'g.txt': ";
const std::string filePrefix = "An error is detected when the program is reading the genotype file 'g.txt': ";

// message is a lambda, so each exception is built and its text made only when its test runs.
// expected must match exactly, prefix and punctuation included.
struct MessageCase : NamedCase {
    std::function<std::string()> message;
    std::string expected;
};

const TagFileName gTxt("g.txt");
const TagFileType genotypeType("genotype");
const TagLineNo line12(12);

// Several exceptions below get gTxt, genotypeType and line12 but expect no prefix (the
// ...HasNoPrefix cases, NoHostMemory, the CUDA device ones). Those messages leave the file tags
// out.
const std::vector<MessageCase> messageCases = {
    // The data-file prefix and its absence.
    {"PrefixWithLine", [] { return whatOf(FileEmptyException(), gTxt, genotypeType, line12); },
     linePrefix + "The file is empty."},
    {"PrefixWithoutLine", [] { return whatOf(FileEmptyException(), gTxt, genotypeType); },
     filePrefix + "The file is empty."},
    {"NoPrefixWithoutFileName", [] { return whatOf(FileEmptyException(), genotypeType, line12); },
     "The file is empty."},
    {"LastLineNoWins", [] { return whatOf(FileEmptyException(), gTxt, genotypeType, TagLineNo(3), line12); },
     linePrefix + "The file is empty."},

    // General catalogue.
    {"ItemDuplicatedWithWord", [] { return whatOf(ItemDuplicatedException(), TagItemType("SNP"), TagItem("x")); },
     "The SNP 'x' is duplicated."},
    {"ItemDuplicatedWithoutWord", [] { return whatOf(ItemDuplicatedException(), TagItem("x"), gTxt, genotypeType); },
     filePrefix + "'x' is duplicated."},
    {"NumItemsPluralActual",
     [] {
         // With an actual count the sentence reads "actually gets 3". The expected count of 1
         // takes the singular noun from TagItemType, and the actual count gets no noun.
         return whatOf(NumItemsException(), TagExpectedNumItems(1), TagActualNumItems(3), TagItemType("column"),
                       TagItemTypePlural("columns"), gTxt, genotypeType, line12);
     },
     linePrefix + "There should be 1 column, but the program actually gets 3."},
    {"NumItemsNoActual",
     [] {
         // With no TagActualNumItems the sentence ends with "more than that" in place of a number.
         return whatOf(NumItemsException(), TagExpectedNumItems(1), TagItemType("column"),
                       TagItemTypePlural("columns"));
     },
     "There should be 1 column, but actually the program gets more than that."},
    {"NumItemsPluralExpected",
     [] {
         // An expected count of 4 takes the plural from TagItemTypePlural, where 1 took the
         // singular.
         return whatOf(NumItemsException(), TagExpectedNumItems(4), TagItemType("column"),
                       TagItemTypePlural("columns"));
     },
     "There should be 4 columns, but actually the program gets more than that."},
    {"NumItemsZeroIsSingular",
     [] {
         // A count of 0 takes the singular noun, as 1 does, so in these cases the plural appears
         // only for 4 and 10.
         return whatOf(NumItemsException(), TagExpectedNumItems(0), TagActualNumItems(2), TagItemType("column"),
                       TagItemTypePlural("columns"));
     },
     "There should be 0 column, but the program actually gets 2."},
    {"NumItemsBothSources",
     [] {
         // Both sources being attached switches the sentence to "<source> contains …". Each count
         // picks its own noun form: 10 gives "SNPs" and 1 gives "SNP".
         return whatOf(NumItemsException(), TagExpectedNumItems(10), TagActualNumItems(1), TagItemType("SNP"),
                       TagItemTypePlural("SNPs"), TagExpectedItemsSrc("The genotype data"),
                       TagActualItemsSrc("the map file 'm.txt'"));
     },
     "The genotype data contains 10 SNPs, but the map file 'm.txt' contains 1 SNP."},
    {"NumItemsSourcesNoActual",
     [] {
         // Sources without an actual count still end with "more than that". The file prefix is
         // added because gTxt is present with no line number.
         return whatOf(NumItemsException(), TagExpectedNumItems(1), TagItemType("SNP"), TagItemTypePlural("SNPs"),
                       TagExpectedItemsSrc("The genotype data"), TagActualItemsSrc("the map file 'm.txt'"), gTxt,
                       genotypeType);
     },
     filePrefix + "The genotype data contains 1 SNP, but the map file 'm.txt' contains more than that."},
    {"NoItem", [] { return whatOf(NoItemException(), TagItemType("phenotype")); }, "No phenotype is read."},
    {"ItemInconsistent",
     [] {
         // The actual source is named as where the item is found and the expected source as where
         // it is not. Each source text goes in as given, so "The phenotype data" keeps its capital
         // letter in mid-sentence.
         return whatOf(ItemInconsistentException(), TagItemType("subject"), TagItem("S7"),
                       TagExpectedItemsSrc("The phenotype data"), TagActualItemsSrc("the genotype data"));
     },
     "subject 'S7' is found in the genotype data but not in The phenotype data."},
    {"FileNotOpened", [] { return whatOf(FileNotOpenedException(), gTxt, genotypeType); },
     filePrefix + "Unable to open the file."},
    {"UnexpectedEof", [] { return whatOf(UnexpectedEofException(), gTxt, genotypeType, line12); },
     linePrefix + "The file is incomplete. Unexpected end-of-file is reached."},
    {"FileNotCreatedHasNoPrefix",
     [] { return whatOf(FileNotCreatedException(), TagFileType("result"), TagFileName("r.txt"), line12); },
     "Unalbe to create the result file 'r.txt' to write."},
    {"NoHostMemoryIsFixed", [] { return whatOf(NoHostMemoryException(), gTxt, genotypeType, line12); },
     "Not enough host memory."},
    {"SnpNotFound", [] { return whatOf(SnpNotFoundException(), TagSnpName("rs9"), gTxt, genotypeType, line12); },
     linePrefix + "SNP 'rs9' is not found in the data."},
    {"CudaDeviceMemAlloc", [] { return whatOf(CudaDeviceMemAllocException(), TagDevIdx(2), gTxt, genotypeType); },
     "There's not enough memory on GPU device 2"},
    {"CudaDeviceInvalid", [] { return whatOf(CudaDeviceInvalidException(), TagDevIdx(-1)); },
     "GPU device -1 is not a valid CUDA device."},
    {"CudaDeviceSetOnActiveProcess", [] { return whatOf(CudaDeviceSetOnActiveProcessException(), TagDevIdx(3)); },
     "GPU device 3 is set on a host thread which is already active."},
    {"FailedToSetCudaDevice", [] { return whatOf(FailedToSetCudaDeviceException(), TagDevIdx(0)); },
     "Unable to set GPU device 0."},
    {"CudaZeroCopyNotSupported", [] { return whatOf(CudaZeroCopyNotSupportedException(), TagDevIdx(1)); },
     "Zero-copy is not supported on GPU device 1."},
    {"FileNotWritten", [] { return whatOf(FileNotWrittenException(), TagFileType("result"), TagFileName("r.txt")); },
     "Unable to write the result file 'r.txt' completely."},
    {"FileNotWrittenInPlace",
     [] { return whatOf(FileNotWrittenInPlaceException(), TagFileType("map"), TagFileName("m.txt")); },
     "Unable to write the map file 'm.txt' completely. It is written in place, so it is now incomplete and its "
     "earlier contents are lost."},
    {"FileNotRenamed", [] { return whatOf(FileNotRenamedException(), TagFileType("map"), TagFileName("m.txt")); },
     "The map file is written completely, but it cannot be put under its name 'm.txt'."},
    {"OutputFileConflict",
     [] {
         // The second file comes from TagOtherFileType and TagOtherFileName and is printed as
         // given ('./g.txt'). TagFileName here fills the message body and adds no prefix.
         return whatOf(OutputFileConflictException(), TagFileType("result"), TagFileName("g.txt"),
                       TagOtherFileType("genotype"), TagOtherFileName("./g.txt"));
     },
     "The result file 'g.txt' to write is the same file as the genotype file './g.txt'. Please choose another file "
     "name."},
    {"FileNotRegularHasNoPrefix", [] { return whatOf(FileNotRegularException(), gTxt, genotypeType, line12); },
     "The genotype file 'g.txt' is not a regular file; it is read twice, so give a file on disk."},
    {"FileNotReadGivesTheSystemReason",
     [] { return whatOf(FileNotReadException(), boost::errinfo_errno(EIO), gTxt, genotypeType, line12); },
     linePrefix + "Reading the file failed: Input/output error."},

    // Genotype files and the genotype location.
    {"UnknownFirstCol", [] { return whatOf(UnknownFirstColException(), gTxt, genotypeType, TagLineNo(1)); },
     "An error is detected when the program reads to line 1 of the genotype file 'g.txt': The first column must be "
     "#Mk, #Ind, #Mk-Allele or #Ind-Allele."},
    {"LocationByNames",
     [] {
         // When names and indices are both attached, the names are used. Without names, as in the
         // next two cases, indices appear one-based, so SnpIdx 0 gives "SNP 1", SubjectIdx 4 gives
         // "subject 5" and SnpIdx 6 gives "SNP 7".
         return whatOf(NoGenotypeException(), TagSnpName("rs3"), TagSnpIdx(0), TagSubjectName("S9"), TagSubjectIdx(4),
                       gTxt, genotypeType, line12);
     },
     linePrefix + "Unable to read the genotype of SNP 'rs3' of subject 'S9', unexpected end-of-line is met."},
    {"LocationByIndices", [] { return whatOf(NoGenotypeException(), TagSnpIdx(0), TagSubjectIdx(4)); },
     "Unable to read the genotype of SNP 1 of subject 5, unexpected end-of-line is met."},
    {"LocationMixed", [] { return whatOf(NoGenotypeException(), TagSnpIdx(6), TagSubjectName("S2")); },
     "Unable to read the genotype of SNP 7 of subject 'S2', unexpected end-of-line is met."},
    {"AlleleNotAChar",
     [] { return whatOf(AlleleNotACharException(), TagAlleleStr("GT"), TagSnpName("rs1"), TagSubjectName("S2")); },
     "The genotype of SNP 'rs1' of subject 'S2' is invalid: The allele 'GT' is not a character. Please make sure "
     "that every allele is a character (e.g. A, C, G, T)."},
    {"GenotypeNotBiallelic",
     [] {
         // No file tags are attached here, so the message is just the quoted genotype with its SNP
         // and subject names.
         return whatOf(GenotypeNotBiallelicException(), TagGenoString("AGT"), TagSnpName("rs1"), TagSubjectName("S2"));
     },
     "The genotype 'AGT' of SNP 'rs1' of subject 'S2' is not biallelic."},
    {"UnexpectedAlleleChar",
     [] {
         // The unexpected allele and both expected alleles each come from their own tag. The file
         // tags add the line prefix ahead of the text.
         return whatOf(UnexpectedAlleleCharException(), TagUnexpAlleleChar('T'), TagExpAlleleChar1('A'),
                       TagExpAlleleChar2('G'), TagSnpName("rs1"), TagSubjectName("S2"), gTxt, genotypeType, line12);
     },
     linePrefix +
         "The allele 'T' of SNP 'rs1' of subject 'S2' is unexpected. According to the genotypes that have been "
         "read for this SNP, the expected alleles for are A and G. Note that missing alleles should be denoted by 0."},

    // Map files.
    {"BadNativeChr", [] { return whatOf(BadNativeChrException(), TagChrString("300")); },
     "300 is not a valid chromosome number, please make sure that every chromosome number is an unsigned integer "
     "between 0 and 255."},
    {"BadBp", [] { return whatOf(BadBpException(), TagBpString("12x")); },
     "12x is not a valid physical location of SNP, please make sure that every physical location is an unsigned "
     "integer indicating the base-pair location"},
    {"BadMuldavreChr", [] { return whatOf(BadMuldavreChrException(), TagChrString("Chx")); },
     "Chx is not a valid chromosome number. Please make sure it's in the form of Ch[num], where [num] is a number "
     "between 0 and 255 (inclusive)."},
    {"NoMarkerNumbers", [] { return whatOf(NoMarkerNumbersException()); },
     "Please make sure that there's a line beginning with _MarkerNumbers. Following _MarkerNumbers, there should be "
     "a series of positive integers in that line indicating the number of markers in each chromosome"},
    {"BadNumMarkers", [] { return whatOf(BadNumMarkersException(), TagNumMarkers("-3")); },
     "-3 is not a valid number of markers, please make sure that it is an unsigned integer."},
    {"NoMapBody", [] { return whatOf(NoMapBodyException()); },
     "Please make sure there's a *MapBegin*...*MapEnd* region following the _MarkerNumbers line"},
    {"NoBp", [] { return whatOf(NoBpException(), TagChrNo(7)); },
     "The physical position of the next SNP on chromosome 7 is missing."},
    {"LtMinNumColsSingular", [] { return whatOf(LtMinNumColsException(), TagMinNumCols(1)); },
     "There should be at least 1 column."},
    {"LtMinNumColsPlural", [] { return whatOf(LtMinNumColsException(), TagMinNumCols(2)); },
     "There should be at least 2 columns."},

    // Phenotype files.
    {"NoPhenoVal", [] { return whatOf(NoPhenoValException(), TagSubjectName("S1"), TagPhenoName("bmi")); },
     "Unable to read the phenotype value of subject 'S1', phenotype 'bmi', unexpected end-of-line is met."},
    {"BadPhenoVal", [] { return whatOf(BadPhenoValException(), TagPhenoVal("abc")); },
     "'abc' is not a valid phenotype value. Please make sure that every phenotype value is an integer or a floating "
     "point number. Missing values should be denoted by ., ?, - or N/A."},
    {"AllAreCovWithoutType", [] { return whatOf(AllAreCovException(), TagFileName("p.txt")); },
     "An error is detected when the program is reading the phenotype file 'p.txt': All the phenotypes are "
     "covariates. Notice that all the phenotypes whose names begin with # will serve as covariates, other "
     "phenotypes will serve as the one you want to analyze."},
    {"AllAreCovReplacesType", [] { return whatOf(AllAreCovException(), TagFileName("p.txt"), TagFileType("map")); },
     "An error is detected when the program is reading the phenotype file 'p.txt': All the phenotypes are "
     "covariates. Notice that all the phenotypes whose names begin with # will serve as covariates, other "
     "phenotypes will serve as the one you want to analyze."},

    // Header lines and bodies of the Muldavre-like data file.
    {"ChrsHeadersHasNoPrefix",
     [] { return whatOf(MuldavreInternal::ChrsHeadersException(), gTxt, genotypeType, line12); },
     "The _Chromosomes header is invalid. There should be at least two columns following _Chromosomes. The first "
     "column is the number of chromosomes, which should be a positive integer N. Following N should be N columns, "
     "each of which is in the form of Chr<n>, where <n> is an integer between 0 and 255 inclusively."},
    {"NoChromosomesHeaderHasNoPrefix",
     [] { return whatOf(MuldavreInternal::NoChromosomesHeaderException(), gTxt, genotypeType, line12); },
     "Before _TotalSnps there should be a _Chromosomes header."},
    {"InvalidMarkerCode", [] { return whatOf(InvalidMarkerCodeException(), TagMarkerCode("A:0"), gTxt, genotypeType); },
     filePrefix + "\"A:0\" is an invalid marker code. Please make sure that all the marker codes are in the form of "
                  "key=value."},
    {"MarkerCodeDoubleSet", [] { return whatOf(MarkerCodeDoubleSetException(), TagMarkerCode("A")); },
     "A is set more than once."},
    {"MarkerCodeMissing", [] { return whatOf(MarkerCodeMissingException(), TagMarkerCode("H")); }, "H is not set yet."},
    {"MarkerCodeConflict",
     [] { return whatOf(MarkerCodeConflictException(), TagMarkerCode1("A=1"), TagMarkerCode2("B=1")); },
     "A=1 is conflict with B=1."},
    {"BadTraitNumber", [] { return whatOf(BadTraitNumberException()); },
     "The trait number is invalid, please make sure it is a positive integer."},
    {"NumTraitsNotSpecified", [] { return whatOf(NumTraitsNotSpecifiedException()); },
     "_TraitNumber is not specified before *TraitBegin*."},
    {"BodyMoreThanOnce", [] { return whatOf(BodyMoreThanOnceException(), TagBodyName("marker")); },
     "More than one marker body is detected."},
    {"HeaderNotEnded", [] { return whatOf(HeaderNotEndedException(), gTxt, genotypeType, line12); },
     linePrefix + "The header line does not end with ';'. Please end it with ';', which closes the list of names; "
                  "otherwise the last name would be taken for the end."},

    // Files that exclude each other.
    {"PhenotypeFileConflictHasNoPrefix",
     [] {
         // The file names in this message come from TagMuldavreDataFileName and
         // TagPhenotypeFileName. The gTxt, genotypeType and line12 also attached neither appear
         // nor add a prefix.
         return whatOf(PhenotypeFileConflictException(), TagMuldavreDataFileName("d.txt"),
                       TagPhenotypeFileName("p.txt"), gTxt, genotypeType, line12);
     },
     "The Muldavre-like data file 'd.txt' already contains phenotype data, the phenotype file 'p.txt' should not be "
     "provided."},
    {"GenotypeFileConflictHasNoPrefix",
     [] {
         // The 'g.txt' in this text comes from TagGenotypeFileName. The gTxt and genotypeType also
         // attached add no prefix.
         return whatOf(GenotypeFileConflictException(), TagMuldavreDataFileName("d.txt"), TagGenotypeFileName("g.txt"),
                       gTxt, genotypeType);
     },
     "The Muldavre-like data file 'd.txt' already contains genotype data, the genotype file 'g.txt' should not be "
     "provided."},

    // The command-line tests that need the data.
    {"OddNumSubjects", [] { return whatOf(Vorq::OddNumSubjectsException()); },
     "Pairwise permutation only applies to even number of subjects, but the data has odd number of subjects."},
    {"NumPartitionsTooBig", [] { return whatOf(Vorq::NumPartitionsTooBigException()); },
     "The number of data partitions is larger than the number of subjects."},
};

// Value-parameterised fixture: each instance receives one MessageCase.
class ExceptionMessage : public testing::TestWithParam<MessageCase> {};

TEST_P(ExceptionMessage, IsBuiltFromItsDetails) {
    // The comparison is exact, so any change to wording, spacing, prefix or noun form fails the
    // matching case.
    EXPECT_EQ(GetParam().message(), GetParam().expected);
}

// ValuesIn makes one test per catalogue entry, and CaseName() turns each entry's name into the
// test's suffix.
INSTANTIATE_TEST_SUITE_P(Catalogue, ExceptionMessage, testing::ValuesIn(messageCases), CaseName());

// A message that lacks a detail it needs cannot be built; what() then names
// the exception's type instead of failing.
TEST(ExceptionWhat, FallsBackToTheTypeNameWhenADetailIsMissing) {
    // Only the expected count is attached, with no TagItemType or TagItemTypePlural, so the
    // sentence cannot be built.
    NumItemsException e;
    e << TagExpectedNumItems(3);
    // The fallback text equals typeid(e).name() character for character, so the mangled static
    // type name is returned.
    EXPECT_STREQ(e.what(), typeid(e).name());
    // Under the usual name mangling the identifier is embedded in typeid's name, which is what
    // this substring check relies on.
    EXPECT_NE(std::strstr(e.what(), "NumItemsException"), nullptr);
}

TEST(ExceptionWhat, ThrownExceptionFallsBackToTheWrapperTypeName) {
    try {
        NoItemException e;
        // BOOST_THROW_EXCEPTION throws a boost::wrapexcept<NoItemException>, which derives from
        // the exception it wraps, so the catch by the Exception base still matches it.
        BOOST_THROW_EXCEPTION(e);
    } catch (const Exception& e) {
        // NoItemException has no TagItemType attached, so what() falls back. The type named is the
        // dynamic wrapper type, whose name contains both "wrapexcept" and the wrapped class.
        EXPECT_NE(std::strstr(e.what(), "wrapexcept"), nullptr);
        EXPECT_NE(std::strstr(e.what(), "NoItemException"), nullptr);
    }
}

// The phenotype file type that the message puts in stays for the report.
TEST(ExceptionWhat, AllAreCovKeepsThePhenotypeFileType) {
    AllAreCovException e;
    // The "map" file type passed here is the one that what() replaces.
    e << TagFileName("p.txt") << TagFileType("map");
    // The returned text is discarded, and the call is made only for its side effect on the stored
    // tags.
    e.what();
    // After what(), the stored TagFileType reads "phenotype", so later readers of the details see
    // the phenotype type and not "map". The dereference relies on the tag still being present.
    EXPECT_EQ(*boost::get_error_info<TagFileType>(e), "phenotype");
}

// A catcher on the way up adds the file and replaces the line number.
TEST(ExceptionWhat, DetailsAttachedOnTheWayUpReachTheMessage) {
    try {
        try {
            UnexpectedEofException e;
            e << TagLineNo(4);
            BOOST_THROW_EXCEPTION(e);
        } catch (Exception& e) {
            // The catch is by non-const reference, so the tags are attached to the in-flight
            // object itself. TagLineNo(12) replaces the 4, as LastLineNoWins shows for direct
            // attachment.
            e << TagFileName("g.txt") << TagFileType("genotype") << TagLineNo(12);
            // The bare throw; rethrows that same object with its new tags, where throw e; would
            // throw a copy.
            throw;
        }
    } catch (const UnexpectedEofException& e) {
        EXPECT_EQ(std::string(e.what()), linePrefix + "The file is incomplete. Unexpected end-of-file is reached.");
    }
}

} // namespace
