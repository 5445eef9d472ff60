#pragma once

#include <vector>

#include <boost/program_options/options_description.hpp>

#include "OutputFiles.h"

namespace Gwas {

// The keys of the options that name the input data files, as readInputData
// reads them.
namespace InputOption {
constexpr const char* geno = "geno";
constexpr const char* pheno = "pheno";
constexpr const char* map = "map";
constexpr const char* muldavreMap = "muldavre-map";
constexpr const char* muldavreData = "muldavre-data";
} // namespace InputOption

// An input data file option with its usage text and the word that names the
// file in messages: vorq names a file by its kind alone ("map"); filter, which
// writes both formats, names a Muldavre-like input file by its format too
// ("Muldavre-like format map").
struct InputFileOption {
    const char* key;
    // The key with its one-letter form, if any: "geno,g".
    const char* spelling;
    const char* description;
    const char* type;
    const char* typeWithFormat;
};

// Every input data file option, in the order in which a run compares its
// output files with them.
inline constexpr InputFileOption inputFileOptions[] = {
    {InputOption::geno, "geno,g", "native format genotype file", "genotype", "genotype"},
    {InputOption::pheno, "pheno,p", "native format phenotype file", "phenotype", "phenotype"},
    {InputOption::map, "map", "native format map file", "map", "map"},
    {InputOption::muldavreMap, "muldavre-map", "Muldavre-like format map file", "map", "Muldavre-like format map"},
    {InputOption::muldavreData, "muldavre-data", "Muldavre-like format data file", "data",
     "Muldavre-like format data"},
};

// Adds the input data file options to a group of the usage text, the map
// files first, each help text ending with a line break as the programs' other
// help texts do.
void addInputFileOptions(boost::program_options::options_description& group);

enum class FileTypeWords { kind, kindWithFormat };

// The input data file options with the type words of one program's messages.
std::vector<FileOption> inputFiles(FileTypeWords words);

} // namespace Gwas
