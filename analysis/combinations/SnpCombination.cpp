/*
 * Turns the lines of a SNP combination file into sets of SNP indices by looking each name up in
 * the map, and re-indexes such sets into another map by name. A read error carries the line
 * number, added by the inner handler while the file is open, and the file type and name, added by
 * the outer one.
 */
#include "SnpCombination.h"

#include <string>

#include "data/GeneralExceptions.h"
#include "data/Utility.h"

namespace Gwas {
namespace Vorq {

namespace {

SnpCombination resolveNames(const std::vector<std::string>& names, const NameIdxMap& snps) {
    SnpCombination combination;
    for (const std::string& name : names) {
        const NameIdxMap::left_const_iterator found = snps.left.find(name);
        if (found == snps.left.end()) {
            SnpNotFoundException e;
            e << TagSnpName(name);
            // An unknown name aborts the whole read, tagged with that name.
            BOOST_THROW_EXCEPTION(e);
        }
        combination.insert(found->second);
    }
    return combination;
}

} // namespace

std::vector<SnpCombination> readSnpCombinations(const char* fileName, const NameIdxMap& snps) {
    try {
        Utility::TextFile file(fileName);
        std::vector<SnpCombination> combinations;
        try {
            std::vector<std::string> names;
            while (file.readLine(names)) {
                Utility::checkUniqueness(names, "SNP");
                combinations.push_back(resolveNames(names, snps));
            }
        } catch (Exception& e) {
            e << TagLineNo(file.lineNo);
            throw;
        }
        return combinations;
    } catch (Exception& e) {
        e << TagFileType("SNP combination") << TagFileName(fileName);
        throw;
    }
}

std::vector<SnpCombination> carrySnpCombinations(const std::vector<SnpCombination>& combinations,
                                                 const NameIdxMap& from, const NameIdxMap& to) {
    std::vector<SnpCombination> carried;
    for (const SnpCombination& combination : combinations) {
        SnpCombination mapped;
        for (const std::uint32_t snp : combination) {
            const NameIdxMap::left_const_iterator found = to.left.find(from.right.at(snp));
            if (found == to.left.end()) {
                // Stops at the first name the target map lacks; the size check below then drops
                // the combination.
                break;
            }
            mapped.insert(found->second);
        }
        if (mapped.size() == combination.size()) {
            carried.push_back(mapped);
        }
    }
    return carried;
}

} // namespace Vorq
} // namespace Gwas
