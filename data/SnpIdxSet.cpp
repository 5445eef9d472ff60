/*
 * Reads a file of SNP names, any number per line, and turns each into its index in the given map.
 * The indices are collected in a set, so duplicates collapse and the result is in index order. An
 * unknown name throws with its line number, and a file with no names throws too. Every exception
 * gets the file's type and name.
 */
#include "SnpIdxSet.h"

#include <string_view>

#include "GeneralExceptions.h"
#include "Utility.h"

namespace Gwas {

namespace {

void insertLineOfNames(const NameIdxMap& snps, Utility::TextFile& file, std::set<unsigned int>& indices) {
    std::string_view name;
    // Tokens are read until readTokenView yields no more on this line.
    while (file.stream.readTokenView(name)) {
        const auto found = snps.left.find(std::string(name));
        if (found == snps.left.end()) {
            SnpNotFoundException e;
            e << TagSnpName(std::string(name)) << TagLineNo(file.lineNo);
            BOOST_THROW_EXCEPTION(e);
        }
        indices.insert(found->second);
    }
}

} // namespace

std::set<unsigned int> snpIdxSet(const NameIdxMap& snps, const char* fileName) {
    try {
        Utility::TextFile file(fileName);
        std::set<unsigned int> indices;
        while (file.skipSpaces()) {
            insertLineOfNames(snps, file, indices);
        }
        // A file of blank lines yields no indices.
        if (indices.empty()) {
            NoItemException e;
            e << TagItemType("SNP");
            BOOST_THROW_EXCEPTION(e);
        }
        return indices;
    } catch (Exception& e) {
        e << TagFileType("SNP") << TagFileName(fileName);
        throw;
    }
}

} // namespace Gwas
