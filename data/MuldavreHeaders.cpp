/*
 * Parses the header lines of a Muldavre-like data file: the trait count, the chromosome list, the
 * SNP count per chromosome and the marker codes. Each parser takes the tokens of one line and
 * throws a tagged exception on bad input. readChromosomes creates the chromosome entries with a
 * count of 0, and fillTotalSnps later fills those counts in list order, so it needs the list to be
 * in place first.
 */
#include "MuldavreHeadersInternal.h"

#include <cstdint>
#include <limits>

#include "DataFileExceptions.h"
#include "DataFileExceptionsInternal.h"
#include "GeneralExceptions.h"
#include "MuldavreSnpLocationsFactory.h"
#include "MuldavreSnpLocationsFactoryInternal.h"
#include "SnpLocations.h"
#include "UnsignedNumberInternal.h"

namespace {

// The position of a key is the genotype code whose text it sets: P1 is code 0, F1 is code 1, P2 is
// code 2.
const char* const markerCodeKeys[3] = {"P1", "F1", "P2"};

// The value of a "key=value" token, and the index of its key (3 for a key
// that is none of P1, F1, P2).
std::size_t splitMarkerCode(const std::string& token, std::string& value) {
    const std::size_t equals = token.find('=');
    // Rejects a token without '=', an empty key ("=AA") and an empty value ("P1="); the first '='
    // splits, so "P1=A=B" has the value "A=B".
    if (equals == std::string::npos || equals == 0 || equals + 1 == token.size()) {
        Gwas::InvalidMarkerCodeException e;
        e << Gwas::TagMarkerCode(token);
        BOOST_THROW_EXCEPTION(e);
    }
    value = token.substr(equals + 1);
    const std::string key = token.substr(0, equals);
    std::size_t k = 0;
    // Example: "F1=AB" stops at k = 1; an unknown key such as "Q=x" runs to 3.
    while (k < 3 && key != markerCodeKeys[k]) {
        ++k;
    }
    return k;
}

[[noreturn]] void throwMarkerCodeConflict(const std::string& first, const std::string& second) {
    Gwas::MarkerCodeConflictException e;
    e << Gwas::TagMarkerCode1(first) << Gwas::TagMarkerCode2(second);
    BOOST_THROW_EXCEPTION(e);
}

} // namespace

namespace MuldavreInternal {

unsigned int parseNumTraits(const std::vector<std::string>& tokens) {
    if (tokens.size() < 2) {
        Gwas::NoItemException e;
        e << Gwas::TagItemType("trait number");
        BOOST_THROW_EXCEPTION(e);
    }
    std::uint64_t numTraits = 0;
    // Zero is rejected, and the upper bound keeps the value within 32 bits for the cast below.
    if (!DataInternal::parseUnsigned(tokens[1], numTraits) || numTraits == 0 ||
        numTraits > std::numeric_limits<std::uint32_t>::max()) {
        Gwas::BadTraitNumberException e;
        BOOST_THROW_EXCEPTION(e);
    }
    return static_cast<unsigned int>(numTraits);
}

Gwas::ChrsHeaders readChromosomes(TokenIterator first, TokenIterator last) {
    // The range must hold N and at least one chromosome token: "_Chromosomes 2" on its own is
    // rejected.
    if (last - first < 2) {
        ChrsHeadersException e;
        BOOST_THROW_EXCEPTION(e);
    }
    Gwas::ChrsHeaders chromosomes;
    // The first increment passes over N, which is never read.
    for (++first; first != last; ++first) {
        chromosomes.emplace_back(parseChrNo_ChrsHeaders(*first), 0);
    }
    return chromosomes;
}

unsigned char parseChrNo_ChrsHeaders(const std::string& token) {
    std::uint64_t chr = 0;
    if (!DataInternal::parsePrefixedUnsigned(token, "Chr", chr) || chr > Gwas::maxChrNo) {
        ChrsHeadersException e;
        BOOST_THROW_EXCEPTION(e);
    }
    return static_cast<unsigned char>(chr);
}

void fillTotalSnps(Gwas::ChrsHeaders& chromosomes, TokenIterator first, TokenIterator last) {
    if (chromosomes.empty()) {
        NoChromosomesHeaderException e;
        BOOST_THROW_EXCEPTION(e);
    }
    const std::uint64_t numTokens = static_cast<std::uint64_t>(last - first);
    // Example: with 3 chromosomes the line needs 4 tokens after the keyword: the total, then one
    // count per chromosome.
    if (numTokens != chromosomes.size() + 1) {
        Gwas::NumItemsException e;
        e << Gwas::TagItemType("column") << Gwas::TagItemTypePlural("columns")
          << Gwas::TagExpectedItemsSrc("The _Chromosomes header") << Gwas::TagExpectedNumItems(chromosomes.size() + 1)
          << Gwas::TagActualItemsSrc("the _TotalSnps header") << Gwas::TagActualNumItems(numTokens);
        BOOST_THROW_EXCEPTION(e);
    }
    for (std::pair<unsigned char, unsigned int>& chromosome : chromosomes) {
        // The pre-increment skips the total before the first count, so counts pair with
        // chromosomes in list order.
        chromosome.second = parseNumMarkers(*++first);
    }
}

boost::shared_ptr<const Gwas::MarkerCodes> parseMarkerCode(TokenIterator first, TokenIterator last) {
    // Empty while not set: a value is never empty.
    std::string texts[3];
    for (; first != last; ++first) {
        std::string value;
        const std::size_t k = splitMarkerCode(*first, value);
        if (k == 3) {
            // Keys other than P1, F1 and P2 are ignored.
            continue;
        }
        if (!texts[k].empty()) {
            Gwas::MarkerCodeDoubleSetException e;
            e << Gwas::TagMarkerCode(markerCodeKeys[k]);
            BOOST_THROW_EXCEPTION(e);
        }
        for (std::size_t j = 0; j < 3; ++j) {
            // Two keys may not share a text: "P1=A P2=A" is a conflict between P1 and P2.
            if (j != k && texts[j] == value) {
                throwMarkerCodeConflict(markerCodeKeys[j], markerCodeKeys[k]);
            }
        }
        // "." stands for a missing genotype in every form.
        if (value == ".") {
            throwMarkerCodeConflict(markerCodeKeys[k], "missing genotypes");
        }
        texts[k] = value;
    }
    // All three codes must be given; the order of the tokens does not matter.
    for (std::size_t k = 0; k < 3; ++k) {
        if (texts[k].empty()) {
            Gwas::MarkerCodeMissingException e;
            e << Gwas::TagMarkerCode(markerCodeKeys[k]);
            BOOST_THROW_EXCEPTION(e);
        }
    }
    return boost::shared_ptr<const Gwas::MarkerCodes>(new Gwas::MarkerCodes(texts[0], texts[1], texts[2]));
}

} // namespace MuldavreInternal
