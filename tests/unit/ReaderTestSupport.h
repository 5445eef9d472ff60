#pragma once

#include <string>

#include <boost/program_options/variables_map.hpp>

#include "data/Data.h"

// Input files of one test, written into a fresh directory that is removed
// with the object.
class TestFiles {
public:
    TestFiles();
    ~TestFiles();
    TestFiles(const TestFiles&) = delete;
    TestFiles& operator=(const TestFiles&) = delete;

    // Writes the file and returns its path.
    std::string write(const std::string& name, const std::string& content) const;
    std::string path(const std::string& name) const { return dir_ + "/" + name; }
    // The content of a file of the directory; empty when there is none.
    std::string read(const std::string& name) const;
    bool exists(const std::string& name) const;

private:
    std::string dir_;
};

// An options map as the command line would give it, option by option.
class Options {
public:
    Options& set(const std::string& name, const std::string& value);
    const boost::program_options::variables_map& map() const { return map_; }

private:
    boost::program_options::variables_map map_;
};

// Runs the data generator (two covariates, a tenth of the genotypes and trait
// values missing) for this genotype layout; returns the prefix of its files:
// prefix + "-genotype.txt", "-map.txt" and "-phenotype.txt".
std::string generateData(const TestFiles& files, const std::string& layout, unsigned int numSnps,
                         unsigned int numSubjects);

// Reads what generateData writes.
Gwas::Data generateAndRead(const TestFiles& files, const std::string& layout, unsigned int numSnps,
                           unsigned int numSubjects);

// readInputData with its console output caught into console.
Gwas::Data readQuietly(const Options& options, std::string& console);
Gwas::Data readQuietly(const Options& options);

// The message of the system's exception that the reading ends with, or
// "no error".
std::string readingError(const Options& options);

// The data-file prefix of a message: with the line, or without one when
// lineNo is 0.
std::string fileErrorPrefix(const std::string& fileType, const std::string& fileName, unsigned int lineNo);

// The message with its '%', if any, replaced by the file name.
std::string withFileName(std::string message, const std::string& fileName);
