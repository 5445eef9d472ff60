#pragma once

#include <set>
#include <string>

#include <boost/shared_ptr.hpp>
#include <boost/tuple/tuple.hpp>

#include "Data.h"
#include "Genotype.h"
#include "GenotypeText.h"
#include "Progress.h"
#include "SnpLocationsFactory.h"

namespace Gwas {

namespace Utility {
class TextFile;
}

// The reader of a genotype body: the native genotype file in its four
// layouts, or a body of the same structure inside another file. One factory
// serves one body: set it up, create once, then take the text form.
class GenotypeFactory {
public:
    explicit GenotypeFactory(Progress& progress);

    // Takes the code texts, the chromosome headers and the phenotypes'
    // subjects from the data read so far, and the maker of the SNP locations.
    void setUp(const Data& data, boost::shared_ptr<SnpLocationsFactory> locationsFactory);

    // The caller owns the new genotype.
    Genotype* create(const char* fileName);
    // The body from the file's current position; its rows end before a line
    // whose first token is endMarker (when given), and its header then ends in
    // a token that is not a name.
    Genotype* create_(Utility::TextFile& file, const char* endMarker);

    boost::shared_ptr<GenotypeText> genotypeText() const { return genotypeText_; }

private:
    template <class Text>
    Genotype* readSnpRows_(Text& text, Utility::TextFile& file, const char* endMarker);
    template <class Text>
    Genotype* readSubjectRows_(Text& text, Utility::TextFile& file, const char* endMarker);
    // The zeroed matrix with the genotype of every row and column stored.
    template <class Cells, class Text>
    boost::shared_array<unsigned char> readRows_(Text& text, Utility::TextFile& file, const NameIdxMap& snps,
                                                 const NameIdxMap& subjects, const char* endMarker);
    void checkSubjects_(const std::set<std::string>& names);

    boost::shared_ptr<SnpLocationsFactory> locationsFactory_;
    // Empty when no phenotype was read: nothing to compare with.
    std::set<std::string> phenoSubjects_;
    std::string phenoSubjectsSrc_;
    boost::tuple<std::string, std::string, std::string> codes_;
    boost::shared_ptr<GenotypeText> genotypeText_;
    Progress* progress_;
};

} // namespace Gwas
