#include "GenotypeFactory.h"

#include <cstdint>
#include <string_view>

#include "DataFileExceptions.h"
#include "GeneralExceptions.h"
#include "Utility.h"

using Gwas::Utility::TextFile;

namespace {

// Tells which SNP of which subject, on which line, a genotype error lies.
void attachGenotypeLocation(Gwas::Exception& e, const TextFile& file, const Gwas::NameIdxMap& snps,
                            const Gwas::NameIdxMap& subjects, std::uint64_t snp, std::uint64_t subject) {
    e << Gwas::TagLineNo(file.lineNo) << Gwas::TagSubjectIdx(subject) << Gwas::TagSubjectName(subjects.right.at(subject))
      << Gwas::TagSnpIdx(snp) << Gwas::TagSnpName(snps.right.at(snp));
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
    locationsFactory_ = locationsFactory;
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

// The row loops take the concrete text form, so that the call per genotype
// is a direct one.
template <class Text>
Genotype* GenotypeFactory::readSnpRows_(Text& text, TextFile& file, const char* endMarker) {
    const boost::shared_ptr<const NameIdxMap> subjects = DataInternal::readNameIdxMap(file, "subject", endMarker != nullptr);
    checkSubjects_(DataInternal::nameSet(*subjects));
    const boost::shared_ptr<const NameIdxMap> snps = DataInternal::peekNameIdxMap(file, "SNP", endMarker, 0);
    const SnpLocations locations = locationsFactory_->create(*snps);
    const std::uint64_t numSnps = snps->size();
    const std::uint64_t numSubjects = subjects->size();
    const boost::shared_array<unsigned char> matrix = DataInternal::allocateGenotypes(numSnps, numSubjects);
    const std::uint64_t rowBytes = (numSnps + 3) / 4;
    progress_->restart(static_cast<double>(numSnps));
    for (std::uint64_t i = 0; i < numSnps; ++i) {
        skipRowName(file);
        text.newRow();
        unsigned char* column = matrix.get() + i / 4;
        const unsigned int shift = 2 * (i % 4);
        std::uint64_t k = 0;
        try {
            for (; k < numSubjects; ++k) {
                column[k * rowBytes] |= static_cast<unsigned char>(text.nextVal(file) << shift);
            }
        } catch (Exception& e) {
            attachGenotypeLocation(e, file, *snps, *subjects, i, k);
            throw;
        }
        file.skipRestOfLine();
        progress_->advance(1);
    }
    progress_->finish();
    return new Genotype(snps, subjects, locations, matrix);
}

template <class Text>
Genotype* GenotypeFactory::readSubjectRows_(Text& text, TextFile& file, const char* endMarker) {
    const boost::shared_ptr<const NameIdxMap> snps = DataInternal::readNameIdxMap(file, "SNP name", endMarker != nullptr);
    const SnpLocations locations = locationsFactory_->create(*snps);
    const boost::shared_ptr<const NameIdxMap> subjects = DataInternal::peekNameIdxMap(file, "subject", endMarker, 0);
    checkSubjects_(DataInternal::nameSet(*subjects));
    const std::uint64_t numSnps = snps->size();
    const std::uint64_t numSubjects = subjects->size();
    const boost::shared_array<unsigned char> matrix = DataInternal::allocateGenotypes(numSnps, numSubjects);
    const std::uint64_t rowBytes = (numSnps + 3) / 4;
    progress_->restart(static_cast<double>(numSubjects));
    for (std::uint64_t k = 0; k < numSubjects; ++k) {
        skipRowName(file);
        text.newRow();
        unsigned char* row = matrix.get() + k * rowBytes;
        std::uint64_t i = 0;
        try {
            for (; i < numSnps; ++i) {
                DataInternal::storeGenotype(row, i, text.nextVal(file));
            }
        } catch (Exception& e) {
            attachGenotypeLocation(e, file, *snps, *subjects, i, k);
            throw;
        }
        file.skipRestOfLine();
        progress_->advance(1);
    }
    progress_->finish();
    return new Genotype(snps, subjects, locations, matrix);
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
    if (!options.count("geno")) {
        Gwas::NoItemException e;
        e << Gwas::TagItemType("genotype data");
        BOOST_THROW_EXCEPTION(e);
    }
    Gwas::GenotypeFactory factory(progress);
    factory.setUp(data, locationsFactory);
    data.genotype.reset(factory.create(options["geno"].as<std::string>().c_str()));
    data.genotypeText = factory.genotypeText();
}

} // namespace DataInternal
