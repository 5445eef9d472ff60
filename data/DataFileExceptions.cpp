/*
 * Builds the text of each data-file exception. Most messages open with fileErrorPrefix() and fill
 * a boost::format pattern with the tag values read by required<Tag>(), so a message shows what was
 * attached where the exception was thrown. The two file-conflict messages carry no prefix and name
 * both files from their tags instead. The two MuldavreInternal messages are fixed texts.
 * missingSymbolList gives the phenotype-value message the accepted missing symbols, so that text
 * follows the symbol table.
 */
#include "DataFileExceptions.h"

#include <boost/format.hpp>

#include "DataFileExceptionsInternal.h"
#include "PhenotypeSymbolsInternal.h"
#include "SnpLocations.h"

namespace Gwas {

namespace {

// The missing-value symbols as a list: "a, b, c or d".
std::string missingSymbolList() {
    std::string list;
    const std::size_t count = DataInternal::numMissingPhenoSymbols;
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) {
            // Each separator goes before item i: ", " before all but the last item, and " or "
            // before the last. For three symbols a, b and c, i=1 adds ", " and i=2 adds " or ",
            // giving "a, b or c". One symbol gets no separator, and zero symbols give an empty
            // string.
            list += i + 1 == count ? " or " : ", ";
        }
        list += DataInternal::missingPhenoSymbols[i];
    }
    return list;
}

} // namespace

std::string UnknownFirstColException::message_() const {
    return (boost::format("%sThe first column must be #Mk, #Ind, #Mk-Allele or #Ind-Allele.") % fileErrorPrefix())
        .str();
}

std::string NoGenotypeException::message_() const {
    // genotypeLocation() supplies the place of the cell whose line ended early, as the base class
    // formats it.
    return (boost::format("%sUnable to read the genotype of %s, unexpected end-of-line is met.") % fileErrorPrefix() %
            genotypeLocation())
        .str();
}

std::string AlleleNotACharException::message_() const {
    // TagAlleleStr holds the allele text as read, quoted so that an empty or longer text shows its
    // exact extent.
    return (boost::format("%sThe genotype of %s is invalid: The allele '%s' is not a character. Please make sure that "
                          "every allele is a character (e.g. A, C, G, T).") %
            fileErrorPrefix() % genotypeLocation() % required<TagAlleleStr>())
        .str();
}

std::string GenotypeNotBiallelicException::message_() const {
    return (boost::format("%sThe genotype '%s' of %s is not biallelic.") % fileErrorPrefix() %
            required<TagGenoString>() % genotypeLocation())
        .str();
}

std::string UnexpectedAlleleCharException::message_() const {
    // The patterns are positional because the six arguments are given in fixed order. The last
    // argument is the character '0', which format prints as text.
    return (boost::format("%1%The allele '%2%' of %3% is unexpected. According to the genotypes that have been read "
                          "for this SNP, the expected alleles for are %4% and %5%. Note that missing alleles should "
                          "be denoted by %6%.") %
            fileErrorPrefix() % required<TagUnexpAlleleChar>() % genotypeLocation() % required<TagExpAlleleChar1>() %
            required<TagExpAlleleChar2>() % '0')
        .str();
}

std::string BadNativeChrException::message_() const {
    // maxChrNo comes from SnpLocations.h, so the upper bound printed here follows that constant.
    return (boost::format("%s%s is not a valid chromosome number, please make sure that every chromosome number is an "
                          "unsigned integer between 0 and %u.") %
            fileErrorPrefix() % required<TagChrString>() % maxChrNo)
        .str();
}

std::string BadBpException::message_() const {
    return (boost::format("%s%s is not a valid physical location of SNP, please make sure that every physical "
                          "location is an unsigned integer indicating the base-pair location") %
            fileErrorPrefix() % required<TagBpString>())
        .str();
}

std::string BadMuldavreChrException::message_() const {
    // This is the same bound as the native chromosome message, for the Ch[num] form of the
    // Muldavre-like map.
    return (boost::format("%s%s is not a valid chromosome number. Please make sure it's in the form of Ch[num], where "
                          "[num] is a number between 0 and %u (inclusive).") %
            fileErrorPrefix() % required<TagChrString>() % maxChrNo)
        .str();
}

std::string NoMarkerNumbersException::message_() const {
    return (boost::format("%sPlease make sure that there's a line beginning with _MarkerNumbers. Following "
                          "_MarkerNumbers, there should be a series of positive integers in that line indicating the "
                          "number of markers in each chromosome") %
            fileErrorPrefix())
        .str();
}

std::string BadNumMarkersException::message_() const {
    return (boost::format("%s%s is not a valid number of markers, please make sure that it is an unsigned integer.") %
            fileErrorPrefix() % required<TagNumMarkers>())
        .str();
}

std::string NoMapBodyException::message_() const {
    return (boost::format("%sPlease make sure there's a *MapBegin*...*MapEnd* region following the _MarkerNumbers "
                          "line") %
            fileErrorPrefix())
        .str();
}

std::string NoBpException::message_() const {
    return (boost::format("%1%The physical position of the next SNP on chromosome %2% is missing.") %
            fileErrorPrefix() % required<TagChrNo>())
        .str();
}

std::string LtMinNumColsException::message_() const {
    // The singular is used only for 0 or 1. A value of 1 gives "at least 1 column", and 2 gives
    // "at least 2 columns".
    const std::uint64_t minNumCols = required<TagMinNumCols>();
    return (boost::format("%1%There should be at least %2% %3%.") % fileErrorPrefix() % minNumCols %
            (minNumCols < 2 ? "column" : "columns"))
        .str();
}

std::string NoPhenoValException::message_() const {
    return (boost::format("%sUnable to read the phenotype value of subject '%s', phenotype '%s', unexpected "
                          "end-of-line is met.") %
            fileErrorPrefix() % required<TagSubjectName>() % required<TagPhenoName>())
        .str();
}

std::string BadPhenoValException::message_() const {
    // The list of missing symbols is built from the shared table each time, so it names every
    // symbol in table order.
    return (boost::format("%s'%s' is not a valid phenotype value. Please make sure that every phenotype value is an "
                          "integer or a floating point number. Missing values should be denoted by %s.") %
            fileErrorPrefix() % required<TagPhenoVal>() % missingSymbolList())
        .str();
}

std::string AllAreCovException::message_() const {
    // The file type is part of this message whoever attached the file name.
    const_cast<AllAreCovException&>(*this) << TagFileType("phenotype");
    // The tag is attached above before fileErrorPrefix() is evaluated in this expression. The
    // const_cast is needed because message_ is const.
    return (boost::format("%sAll the phenotypes are covariates. Notice that all the phenotypes whose names begin with "
                          "# will serve as covariates, other phenotypes will serve as the one you want to analyze.") %
            fileErrorPrefix())
        .str();
}

std::string InvalidMarkerCodeException::message_() const {
    // Plain concatenation is used here, with the marker code wrapped in double quotes.
    return fileErrorPrefix() + "\"" + required<TagMarkerCode>() +
           "\" is an invalid marker code. Please make sure that all the marker codes are in the form of key=value.";
}

std::string MarkerCodeDoubleSetException::message_() const {
    // TagMarkerCode names the key that was given twice.
    return (boost::format("%s%s is set more than once.") % fileErrorPrefix() % required<TagMarkerCode>()).str();
}

std::string MarkerCodeMissingException::message_() const {
    return (boost::format("%s%s is not set yet.") % fileErrorPrefix() % required<TagMarkerCode>()).str();
}

std::string MarkerCodeConflictException::message_() const {
    // The two tags name the pair of marker codes that clash, in the order they were attached.
    return (boost::format("%s%s is conflict with %s.") % fileErrorPrefix() % required<TagMarkerCode1>() %
            required<TagMarkerCode2>())
        .str();
}

std::string BadTraitNumberException::message_() const {
    return (boost::format("%sThe trait number is invalid, please make sure it is a positive integer.") %
            fileErrorPrefix())
        .str();
}

std::string NumTraitsNotSpecifiedException::message_() const {
    // No tag is read, so the prefix alone places the error.
    return (boost::format("%s_TraitNumber is not specified before *TraitBegin*.") % fileErrorPrefix()).str();
}

std::string BodyMoreThanOnceException::message_() const {
    // TagBodyName says which body appeared a second time.
    return (boost::format("%1%More than one %2% body is detected.") % fileErrorPrefix() % required<TagBodyName>())
        .str();
}

std::string PhenotypeFileConflictException::message_() const {
    // There is no file prefix here; both file names come from tags, the data file first and the
    // phenotype file second.
    return (boost::format("The Muldavre-like data file '%s' already contains phenotype data, the phenotype file '%s' "
                          "should not be provided.") %
            required<TagMuldavreDataFileName>() % required<TagPhenotypeFileName>())
        .str();
}

std::string GenotypeFileConflictException::message_() const {
    // This mirrors the phenotype conflict, with the genotype file's tag in the second place.
    return (boost::format("The Muldavre-like data file '%s' already contains genotype data, the genotype file '%s' "
                          "should not be provided.") %
            required<TagMuldavreDataFileName>() % required<TagGenotypeFileName>())
        .str();
}

std::string HeaderNotEndedException::message_() const {
    return (boost::format("%sThe header line does not end with ';'. Please end it with ';', which closes the list of "
                          "names; otherwise the last name would be taken for the end.") %
            fileErrorPrefix())
        .str();
}

} // namespace Gwas

namespace MuldavreInternal {

// This is a fixed text with no prefix or tags. The bound 255 is written out here instead of being
// taken from maxChrNo as the other chromosome messages are.
std::string ChrsHeadersException::message_() const {
    return "The _Chromosomes header is invalid. There should be at least two columns following _Chromosomes. The "
           "first column is the number of chromosomes, which should be a positive integer N. Following N should be N "
           "columns, each of which is in the form of Chr<n>, where <n> is an integer between 0 and 255 inclusively.";
}

// This is a fixed text; it reports that _TotalSnps came without an earlier _Chromosomes header.
std::string NoChromosomesHeaderException::message_() const {
    return "Before _TotalSnps there should be a _Chromosomes header.";
}

} // namespace MuldavreInternal
