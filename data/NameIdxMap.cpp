/*
 * Builds maps from names to their 0-based positions and compares sets of names. buildNameIdxMap is
 * the common step, rejecting an empty list or a repeated name; readNameIdxMap takes the names from
 * the rest of the current line, and peekNameIdxMap takes one column of the body rows and then
 * returns the file to where it started, so the body reader can read those rows again.
 * checkConsistency and nameSet compare names from two sources, and namesInIndexOrder lists a map's
 * names by their index.
 */
#include "NameIdxMapInternal.h"

#include <string_view>

#include "DataFileExceptions.h"
#include "GeneralExceptions.h"
#include "Utility.h"

using Gwas::NameIdxMap;

namespace DataInternal {

boost::shared_ptr<NameIdxMap> buildNameIdxMap(const std::vector<std::string>& names, const char* itemType) {
    if (names.empty()) {
        Gwas::NoItemException e;
        e << Gwas::TagItemType(itemType);
        BOOST_THROW_EXCEPTION(e);
    }
    boost::shared_ptr<NameIdxMap> map(new NameIdxMap);
    for (std::uint64_t k = 0; k < names.size(); ++k) {
        // The first repeat of a name is reported, with the name and its item type.
        if (!map->insert(NameIdxMap::value_type(names[k], static_cast<std::uint32_t>(k))).second) {
            Gwas::ItemDuplicatedException e;
            e << Gwas::TagItem(names[k]) << Gwas::TagItemType(itemType);
            BOOST_THROW_EXCEPTION(e);
        }
    }
    return map;
}

boost::shared_ptr<NameIdxMap> readNameIdxMap(Gwas::Utility::TextFile& file, const char* itemType, bool bodyHeader) {
    try {
        std::vector<std::string> names;
        std::string token;
        while (Gwas::Utility::readToken(file.stream, token)) {
            names.push_back(token);
        }
        // For a body header the last token must be ";", which is dropped; an empty line skips this
        // check and is rejected as having no item.
        if (bodyHeader && !names.empty()) {
            if (names.back() != Gwas::bodyLineEnd) {
                Gwas::HeaderNotEndedException e;
                BOOST_THROW_EXCEPTION(e);
            }
            names.pop_back();
        }
        return buildNameIdxMap(names, itemType);
    } catch (Gwas::Exception& e) {
        e << Gwas::TagLineNo(file.lineNo);
        throw;
    }
}

boost::shared_ptr<NameIdxMap> peekNameIdxMap(Gwas::Utility::TextFile& file, const char* itemType,
                                             const char* endMarker, std::uint64_t column) {
    try {
        // Marks the place to return to after the scan.
        file.mark();
        std::vector<std::string> names;
        std::string_view token;
        while (file.skipSpaces()) {
            file.stream.readTokenView(token);
            if (endMarker && token == endMarker) {
                break;
            }
            // Example: with column 2 the row "c1 c2 s1 ..." reads c1, then c2 and s1, so s1 is the
            // name; a row with no more than 2 tokens has no name.
            for (std::uint64_t i = 0; i < column; ++i) {
                if (!file.stream.readTokenView(token)) {
                    Gwas::NoItemException e;
                    e << Gwas::TagItemType(itemType);
                    BOOST_THROW_EXCEPTION(e);
                }
            }
            names.emplace_back(token);
            // Leaves the rest of the row unread, so the next pass starts on the next row.
            file.skipRestOfLine();
        }
        // Only the name list is kept; the body reader reads the rows again from the mark.
        file.rewind();
        return buildNameIdxMap(names, itemType);
    } catch (Gwas::Exception& e) {
        e << Gwas::TagLineNo(file.lineNo);
        throw;
    }
}

void checkConsistency(const std::set<std::string>& expected, const std::string& expectedSrc,
                      const std::set<std::string>& actual, const std::string& actualSrc, const std::string& itemType,
                      const std::string& itemTypePlural) {
    try {
        // Sets of different sizes fail at once, and the catch below adds both counts and both
        // sources.
        if (expected.size() != actual.size()) {
            Gwas::NumItemsException e;
            BOOST_THROW_EXCEPTION(e);
        }
        // Both sets are sorted: one walk over each finds the first name of
        // actual that expected lacks, without a search per name.
        auto candidate = expected.begin();
        for (const std::string& name : actual) {
            // Example: expected {a, b, c} and actual {a, c, d}: a matches, c is reached by passing
            // b, and d finds nothing left, so d is reported.
            while (candidate != expected.end() && *candidate < name) {
                ++candidate;
            }
            if (candidate == expected.end() || *candidate != name) {
                Gwas::ItemInconsistentException e;
                e << Gwas::TagItem(name);
                BOOST_THROW_EXCEPTION(e);
            }
            // Set entries are unique, so a matched name is never needed again.
            ++candidate;
        }
    } catch (Gwas::Exception& e) {
        e << Gwas::TagItemType(itemType) << Gwas::TagItemTypePlural(itemTypePlural)
          << Gwas::TagExpectedNumItems(expected.size()) << Gwas::TagExpectedItemsSrc(expectedSrc)
          << Gwas::TagActualNumItems(actual.size()) << Gwas::TagActualItemsSrc(actualSrc);
        throw;
    }
}

std::set<std::string> nameSet(const NameIdxMap& map) {
    std::set<std::string> names;
    for (const auto& entry : map.left) {
        // The end hint costs little when the names arrive in ascending order.
        names.insert(names.end(), entry.first);
    }
    return names;
}

} // namespace DataInternal

namespace Gwas {

std::vector<std::string> namesInIndexOrder(const NameIdxMap& map) {
    std::vector<std::string> names;
    // Reserved up front, since one name is added per entry.
    names.reserve(map.size());
    for (const auto& entry : map.right) {
        names.push_back(entry.second);
    }
    return names;
}

} // namespace Gwas
