#include "GenotypeFactory.h"

#include <cstdint>
#include <string_view>

#include "ChrsHeadersSnpLocationsFactory.h"
#include "DataFileExceptions.h"
#include "GeneralExceptions.h"
#include "GenotypeCellsInternal.h"
#include "GenotypeFactoryInternal.h"
#include "GenotypeInternal.h"
#include "InputFileOptions.h"
#include "NameIdxMapInternal.h"
#include "Utility.h"

using Gwas::Utility::TextFile;
namespace InputOption = Gwas::InputOption;

namespace {

// Tells which SNP of which subject, on which line, a genotype error lies.
void attachGenotypeLocation(Gwas::Exception& e, const TextFile& file, const Gwas::NameIdxMap& snps,
                            const Gwas::NameIdxMap& subjects, std::uint64_t snp, std::uint64_t subject) {
    e << Gwas::TagLineNo(file.lineNo) << Gwas::TagSubjectIdx(subject)
      << Gwas::TagSubjectName(subjects.right.at(subject)) << Gwas::TagSnpIdx(snp)
      << Gwas::TagSnpName(snps.right.at(snp));
}

// Reads the genotypes of one row into store(column, code); column tells how
// far the row was read when a genotype fails.
template <class Text, class Store>
void readRowCodes(Text& text, TextFile& file, std::uint64_t numColumns, std::uint64_t& column, Store store) {
    for (; column < numColumns; ++column) {
        store(column, text.nextVal(file));
    }
}

// The code texts need no state per SNP, so a row is read in one sweep over
// its tokens.
template <class Store>
void readRowCodes(Gwas::NonAlleleFormGenotypeText& text, TextFile& file, std::uint64_t numColumns,
                  std::uint64_t& column, Store store) {
    column = file.stream.takeTokens(numColumns, [&text, &store, column = std::uint64_t(0)](
                                                    std::string_view token) mutable {
        store(column++, text.code(token));
    });
    if (column < numColumns) {
        Gwas::NonAlleleFormGenotypeText::throwNoGenotype();
    }
}

// Inside a body every row closes with a token that is no genotype, so a row
// that ends early fails as it does in a native file.
int rowEnd(const char* endMarker) {
    return endMarker ? Gwas::bodyLineEnd[0] : Gwas::Utility::InputStream::noRowEnd;
}

// Moves to the next row and drops its name: a row's index is its position.
void skipRowName(TextFile& file) {
    std::string_view name;
    file.skipSpaces();
    file.stream.readTokenView(name);
}

} // namespace

namespace Gwas {

GenotypeFactory::GenotypeFactory(Progress& progress)
    : locationsFactory_(new DefaultSnpLocationsFactory), codes_("0", "1", "2"), progress_(&progress) {}

void GenotypeFactory::setUp(const Data& data, boost::shared_ptr<SnpLocationsFactory> locationsFactory) {
    if (data.markerCodes) {
        codes_ = *data.markerCodes;
    }
    // The data file's chromosome headers take the place of any map file.
    locationsFactory_ =
        data.chromosomes.empty()
            ? locationsFactory
            : boost::shared_ptr<SnpLocationsFactory>(new ChrsHeadersSnpLocationsFactory(data.chromosomes));
    if (!data.phenotypes.empty()) {
        phenoSubjects_ = DataInternal::nameSet(*data.phenotypes.front()->subjects());
        phenoSubjectsSrc_ = "The phenotype data";
    }
}

Genotype* GenotypeFactory::create(const char* fileName) {
    try {
        TextFile file(fileName);
        return create_(file, nullptr);
    } catch (Exception& e) {
        // An error of the map file read meanwhile keeps that file's name.
        if (!boost::get_error_info<TagFileType>(e)) {
            e << TagFileType("genotype");
        }
        if (!boost::get_error_info<TagFileName>(e)) {
            e << TagFileName(fileName);
        }
        throw;
    }
}

Genotype* GenotypeFactory::create_(TextFile& file, const char* endMarker) {
    file.skipSpaces();
    const std::string layout = Utility::readToken(file.stream);
    if (layout == "#Mk" || layout == "#Ind") {
        boost::shared_ptr<NonAlleleFormGenotypeText> text(new NonAlleleFormGenotypeText(codes_));
        text->setSubjectRows(layout == "#Ind");
        genotypeText_ = text;
        return text->subjectRows() ? readSubjectRows_(*text, file, endMarker) : readSnpRows_(*text, file, endMarker);
    }
    if (layout == "#Mk-Allele") {
        boost::shared_ptr<SnpRowAlleleFormGenotypeText> text(new SnpRowAlleleFormGenotypeText);
        genotypeText_ = text;
        return readSnpRows_(*text, file, endMarker);
    }
    if (layout == "#Ind-Allele") {
        boost::shared_ptr<SubjectRowAlleleFormGenotypeText> text(new SubjectRowAlleleFormGenotypeText);
        genotypeText_ = text;
        return readSubjectRows_(*text, file, endMarker);
    }
    UnknownFirstColException e;
    e << TagLineNo(file.lineNo);
    BOOST_THROW_EXCEPTION(e);
}

template <class Text>
Genotype* GenotypeFactory::readSnpRows_(Text& text, TextFile& file, const char* endMarker) {
    const boost::shared_ptr<const NameIdxMap> subjects =
        DataInternal::readNameIdxMap(file, "subject", endMarker != nullptr);
    checkSubjects_(DataInternal::nameSet(*subjects));
    const boost::shared_ptr<const NameIdxMap> snps = DataInternal::peekNameIdxMap(file, "SNP", endMarker, 0);
    const SnpLocations locations = locationsFactory_->create(*snps);
    const boost::shared_array<unsigned char> matrix =
        readRows_<DataInternal::SnpRowCells>(text, file, *snps, *subjects, endMarker);
    return new Genotype(snps, subjects, locations, matrix);
}

template <class Text>
Genotype* GenotypeFactory::readSubjectRows_(Text& text, TextFile& file, const char* endMarker) {
    const boost::shared_ptr<const NameIdxMap> snps =
        DataInternal::readNameIdxMap(file, "SNP name", endMarker != nullptr);
    const SnpLocations locations = locationsFactory_->create(*snps);
    const boost::shared_ptr<const NameIdxMap> subjects = DataInternal::peekNameIdxMap(file, "subject", endMarker, 0);
    checkSubjects_(DataInternal::nameSet(*subjects));
    const boost::shared_array<unsigned char> matrix =
        readRows_<DataInternal::SubjectRowCells>(text, file, *snps, *subjects, endMarker);
    return new Genotype(snps, subjects, locations, matrix);
}

// The row loop takes the concrete text form, so that the call per genotype is
// a direct one that the compiler can inline, and the layout as a type.
template <class Cells, class Text>
boost::shared_array<unsigned char> GenotypeFactory::readRows_(Text& text, TextFile& file, const NameIdxMap& snps,
                                                              const NameIdxMap& subjects, const char* endMarker) {
    const bool snpRows = Cells::snpRows;
    const std::uint64_t numSnps = snps.size();
    const std::uint64_t numSubjects = subjects.size();
    const boost::shared_array<unsigned char> matrix = DataInternal::allocateGenotypes(numSnps, numSubjects);
    Cells cells(matrix.get(), numSnps, numSubjects);
    const std::uint64_t numRows = snpRows ? numSnps : numSubjects;
    const std::uint64_t numColumns = snpRows ? numSubjects : numSnps;
    const Utility::RowEndToken closesRows(file.stream, rowEnd(endMarker));
    progress_->restart(static_cast<double>(numRows));
    for (std::uint64_t r = 0; r < numRows; ++r) {
        skipRowName(file);
        text.newRow();
        std::uint64_t c = 0;
        try {
            readRowCodes(text, file, numColumns, c,
                         [&cells, r](std::uint64_t column, unsigned char code) { cells.store(r, column, code); });
        } catch (Exception& e) {
            attachGenotypeLocation(e, file, snps, subjects, snpRows ? r : c, snpRows ? c : r);
            throw;
        }
        cells.endRow(r);
        file.skipRestOfLine();
        progress_->advance(1);
    }
    progress_->finish();
    return matrix;
}

void GenotypeFactory::checkSubjects_(const std::set<std::string>& names) {
    if (!phenoSubjects_.empty()) {
        DataInternal::checkConsistency(phenoSubjects_, phenoSubjectsSrc_, names, "the genotype data", "subject",
                                       "subjects");
    }
}

} // namespace Gwas

namespace DataInternal {

void readGenotypeFile(Gwas::Data& data, boost::shared_ptr<Gwas::SnpLocationsFactory> locationsFactory,
                      const boost::program_options::variables_map& options, Gwas::Progress& progress) {
    if (!options.count(InputOption::geno)) {
        Gwas::NoItemException e;
        e << Gwas::TagItemType("genotype data");
        BOOST_THROW_EXCEPTION(e);
    }
    Gwas::GenotypeFactory factory(progress);
    factory.setUp(data, locationsFactory);
    data.genotype.reset(factory.create(options[InputOption::geno].as<std::string>().c_str()));
    data.genotypeText = factory.genotypeText();
}

} // namespace DataInternal
