/*
 * Reads a Muldavre-like data file one line at a time. readDataFile hands the tokens of each line
 * to DataFileReader::takeLine, which sends header keywords to their parsers and the two body-begin
 * keywords to readMarkerBody or readTraitBody; these read their body rows from the same TextFile
 * before control comes back. The trait count from "_TraitNumber" is kept in the reader, so that
 * line must come before the trait body. Errors are tagged first with the data file's line and then
 * with its type and name, except where the map file read for the marker body has already tagged
 * them.
 */
#include "MuldavreDataFileInternal.h"

#include <string>
#include <vector>

#include "AlignSubjectsInternal.h"
#include "DataFileExceptions.h"
#include "GeneralExceptions.h"
#include "GenotypeFactory.h"
#include "MuldavreBodyEnds.h"
#include "MuldavreHeadersInternal.h"
#include "NameIdxMapInternal.h"
#include "PhenotypeFactory.h"
#include "Utility.h"

using Gwas::Utility::TextFile;

namespace {

// Needs at least one token, because front() of an empty vector is undefined; {"a", "b", "c"} gives
// "a\tb\tc".
std::string joinWithTabs(const std::vector<std::string>& tokens) {
    std::string line = tokens.front();
    for (std::size_t i = 1; i < tokens.size(); ++i) {
        line += '\t';
        line += tokens[i];
    }
    return line;
}

[[noreturn]] void throwBodyMoreThanOnce(const char* bodyName) {
    Gwas::BodyMoreThanOnceException e;
    e << Gwas::TagBodyName(bodyName);
    BOOST_THROW_EXCEPTION(e);
}

// Reads the lines of one data file into the data.
class DataFileReader {
public:
    DataFileReader(Gwas::Data& data, TextFile& file, boost::shared_ptr<Gwas::SnpLocationsFactory> locationsFactory,
                   Gwas::Progress& progress)
        : data_(data), file_(file), locationsFactory_(locationsFactory), progress_(progress), numTraits_(0) {}

    // Hands the line to its parser or body reader, or keeps it as it is.
    void takeLine(const std::vector<std::string>& tokens) {
        const std::string& keyword = tokens.front();
        // With a one-token line this equals tokens.end(), so each parser gets an empty range.
        const MuldavreInternal::TokenIterator rest = tokens.begin() + 1;
        if (keyword == "_TraitNumber") {
            // A later "_TraitNumber" line replaces the earlier count; only the value standing when
            // "*TraitBegin*" is reached is used.
            numTraits_ = MuldavreInternal::parseNumTraits(tokens);
        } else if (keyword == "_Chromosomes") {
            // A second "_Chromosomes" line replaces the list and resets every count to 0, so
            // "_TotalSnps" has to follow the last one.
            data_.chromosomes = MuldavreInternal::readChromosomes(rest, tokens.end());
        } else if (keyword == "_TotalSnps") {
            MuldavreInternal::fillTotalSnps(data_.chromosomes, rest, tokens.end());
        } else if (keyword == "_MarkerCode") {
            data_.markerCodes = MuldavreInternal::parseMarkerCode(rest, tokens.end());
        } else if (keyword == "*MarkerBegin*") {
            MuldavreInternal::readMarkerBody(data_, file_, locationsFactory_, progress_);
        } else if (keyword == "*TraitBegin*") {
            MuldavreInternal::readTraitBody(data_, file_, numTraits_);
        } else {
            const std::string line = joinWithTabs(tokens);
            // Only a line that is exactly a body end marker is dropped: "*TraitEnd* x" joins to
            // "*TraitEnd*\tx" and is kept like any other line.
            if (line != Gwas::traitBodyEnd && line != Gwas::markerBodyEnd) {
                data_.otherLines.push_back(line);
            }
        }
    }

private:
    Gwas::Data& data_;
    TextFile& file_;
    boost::shared_ptr<Gwas::SnpLocationsFactory> locationsFactory_;
    Gwas::Progress& progress_;
    // Stays 0 until a "_TraitNumber" line; readTraitBody rejects a trait body read while it is 0.
    std::uint64_t numTraits_;
};

} // namespace

namespace MuldavreInternal {

Gwas::Data readDataFile(const char* fileName, boost::shared_ptr<Gwas::SnpLocationsFactory> locationsFactory,
                        Gwas::Progress& progress) {
    try {
        Gwas::Data data;
        TextFile file(fileName);
        DataFileReader reader(data, file, locationsFactory, progress);
        std::vector<std::string> tokens;
        for (;;) {
            try {
                if (!file.readLine(tokens)) {
                    break;
                }
                reader.takeLine(tokens);
            } catch (Gwas::Exception& e) {
                // An error of the map file read for the marker body keeps that
                // file's own line, or none.
                if (!boost::get_error_info<Gwas::TagFileName>(e)) {
                    // The data file's current line is added only when no file name is tagged yet,
                    // so an error that came from the map file keeps that file's line or has none.
                    e << Gwas::TagLineNo(file.lineNo);
                }
                throw;
            }
        }
        // Runs once, after the last line, so it sees both bodies whichever order they came in.
        DataInternal::alignSubjects(data);
        return data;
    } catch (Gwas::Exception& e) {
        // Type and name are added only when missing, so an error tagged as coming from the map
        // file keeps its own.
        if (!boost::get_error_info<Gwas::TagFileType>(e)) {
            e << Gwas::TagFileType("data");
        }
        if (!boost::get_error_info<Gwas::TagFileName>(e)) {
            e << Gwas::TagFileName(fileName);
        }
        throw;
    }
}

void readMarkerBody(Gwas::Data& data, TextFile& file, boost::shared_ptr<Gwas::SnpLocationsFactory> locationsFactory,
                    Gwas::Progress& progress) {
    if (data.genotype) {
        throwBodyMoreThanOnce("marker");
    }
    Gwas::GenotypeFactory factory(progress);
    factory.setUp(data, locationsFactory);
    // The factory reads the genotype rows from the data file up to the marker end line;
    // genotypeText is read from it only after that.
    data.genotype.reset(factory.create_(file, Gwas::markerBodyEnd));
    data.genotypeText = factory.genotypeText();
}

void readTraitBody(Gwas::Data& data, TextFile& file, std::uint64_t numTraits) {
    if (!data.phenotypes.empty()) {
        throwBodyMoreThanOnce("trait");
    }
    if (numTraits == 0) {
        Gwas::NumTraitsNotSpecifiedException e;
        BOOST_THROW_EXCEPTION(e);
    }
    data.phenotypes = Gwas::PhenotypeFactory::createByMuldavre(file, numTraits);
    // Example: a header "c1 c2 subj t1 t2 ;" with 2 traits leaves 4 phenotypes, so there are 2
    // covariates.
    data.numCovariates = data.phenotypes.size() - numTraits;
}

} // namespace MuldavreInternal

namespace Gwas {

std::vector<boost::shared_ptr<Phenotype>> PhenotypeFactory::createByMuldavre(TextFile& file, std::uint64_t numTraits) {
    std::vector<std::string> names;
    file.readLine(names);
    // The traits plus the subject column plus the closing ";": with 2 traits a header needs at
    // least 4 tokens.
    if (names.size() < numTraits + 2) {
        LtMinNumColsException e;
        e << TagMinNumCols(numTraits + 2) << TagLineNo(file.lineNo);
        BOOST_THROW_EXCEPTION(e);
    }
    if (names.back() != Gwas::bodyLineEnd) {
        HeaderNotEndedException e;
        e << TagLineNo(file.lineNo);
        BOOST_THROW_EXCEPTION(e);
    }
    names.pop_back();
    // The subject column's header stands just before the traits.
    names.erase(names.end() - static_cast<std::ptrdiff_t>(numTraits) - 1);
    Utility::checkUniqueness(names, "phenotype name");
    const std::uint64_t numCovariates = names.size() - numTraits;
    const boost::shared_ptr<const NameIdxMap> subjects =
        DataInternal::peekNameIdxMap(file, "subject name", Gwas::traitBodyEnd, numCovariates);
    // A row closes with ";", which is no value: a row one value short ends there.
    const Utility::RowEndToken rowEnd(file.stream, Gwas::bodyLineEnd[0]);
    return create_(file, names, subjects, numCovariates);
}

} // namespace Gwas
