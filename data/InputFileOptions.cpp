/*
 * Registers the input file options with a usage group and lists them for the output-file
 * comparisons, both from the inputFileOptions table.
 */
#include "InputFileOptions.h"

#include <string>

#include <boost/program_options/value_semantic.hpp>

namespace Gwas {

namespace {

bool namesAMap(const InputFileOption& option) {
    return std::string(option.type) == "map";
}

void addOption(boost::program_options::options_description& group, const InputFileOption& option) {
    const std::string description = std::string(option.description) + "\n";
    group.add_options()(option.spelling, boost::program_options::value<std::string>(), description.c_str());
}

} // namespace

void addInputFileOptions(boost::program_options::options_description& group) {
    // There are two passes over the table, first the options whose type is "map" and then the
    // rest, each pass keeping table order; with this table, map and muldavre-map come first.
    for (const bool maps : {true, false}) {
        for (const InputFileOption& option : inputFileOptions) {
            if (namesAMap(option) == maps) {
                addOption(group, option);
            }
        }
    }
}

// Each option in table order, named by type or by typeWithFormat, which differ only for the
// Muldavre-like files.
std::vector<FileOption> inputFiles(FileTypeWords words) {
    std::vector<FileOption> files;
    for (const InputFileOption& option : inputFileOptions) {
        files.push_back(FileOption{option.key, words == FileTypeWords::kind ? option.type : option.typeWithFormat});
    }
    return files;
}

} // namespace Gwas
