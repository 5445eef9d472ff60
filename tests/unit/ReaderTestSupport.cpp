/*
 * Implements the helpers the reader tests share. TestFiles owns a fresh temporary directory for
 * its lifetime and writes, reads and checks files in it. Options builds the program_options map
 * the readers take, and readQuietly runs readInputData with standard output captured. readingError
 * and fileErrorPrefix turn a failed read into message text to compare. generateData runs the built
 * generator into a TestFiles directory, and generateAndRead reads its three output files.
 */
#include "ReaderTestSupport.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>

#include <boost/program_options/variables_map.hpp>

#include "data/Exception.h"
#include "data/ReadInputData.h"

TestFiles::TestFiles() {
    char pattern[] = "/tmp/vorq-readers-XXXXXX";
    // mkdtemp replaces the trailing XXXXXX with a unique suffix and creates the directory, so each
    // TestFiles gets its own.
    if (!::mkdtemp(pattern)) {
        throw std::runtime_error("cannot create a temporary directory");
    }
    dir_ = pattern;
}

TestFiles::~TestFiles() {
    // The directory and all it holds are removed through the shell; a failure is only printed, so
    // the destructor never throws.
    const std::string command = "rm -rf '" + dir_ + "'";
    if (std::system(command.c_str()) != 0) {
        std::cerr << "cannot remove " << dir_ << std::endl;
    }
}

std::string TestFiles::write(const std::string& name, const std::string& content) const {
    const std::string file = path(name);
    // Binary mode writes \r\n and other bytes unchanged; the full path is returned for handing to
    // a reader.
    std::ofstream out(file, std::ios::binary);
    out << content;
    if (!out) {
        throw std::runtime_error("cannot write " + file);
    }
    return file;
}

std::string TestFiles::read(const std::string& name) const {
    // A file that does not exist yields an empty string, since nothing is inserted into content.
    std::ifstream in(path(name), std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

bool TestFiles::exists(const std::string& name) const {
    // True when the file can be opened for reading.
    return std::ifstream(path(name)).good();
}

Options& Options::set(const std::string& name, const std::string& value) {
    // insert keeps an existing entry, so setting a name twice keeps its first value. false marks
    // the value as given rather than defaulted.
    map_.insert(std::make_pair(name, boost::program_options::variable_value(value, false)));
    return *this;
}

std::string generateData(const TestFiles& files, const std::string& layout, unsigned int numSnps,
                         unsigned int numSubjects) {
    const std::string prefix = files.path(layout);
    // The fixed seed and rates make the generated files identical on every run.
    const std::string command = std::string(VORQ_BIN_DIR) + "/generate_data --snps " + std::to_string(numSnps) +
                                " --subjects " + std::to_string(numSubjects) +
                                " --covariates 2 --missing-rate 0.1 --pheno-missing-rate 0.1 --seed 11 --layout " +
                                layout + " --prefix " + prefix + " > /dev/null";
    if (std::system(command.c_str()) != 0) {
        throw std::runtime_error("generate_data failed: " + command);
    }
    return prefix;
}

Gwas::Data generateAndRead(const TestFiles& files, const std::string& layout, unsigned int numSnps,
                           unsigned int numSubjects) {
    const std::string prefix = generateData(files, layout, numSnps, numSubjects);
    return readQuietly(Options()
                           .set("geno", prefix + "-genotype.txt")
                           .set("map", prefix + "-map.txt")
                           .set("pheno", prefix + "-phenotype.txt"));
}

Gwas::Data readQuietly(const Options& options, std::string& console) {
    std::ostringstream caught;
    std::streambuf* const saved = std::cout.rdbuf(caught.rdbuf());
    try {
        Gwas::Data data = Gwas::readInputData(options.map(), Gwas::MinutesNotation::streamDefault);
        // cout is restored on both the return and the throw path, so a failing read cannot leave
        // later output captured, and console keeps what was printed until then.
        std::cout.rdbuf(saved);
        console = caught.str();
        return data;
    } catch (...) {
        std::cout.rdbuf(saved);
        console = caught.str();
        throw;
    }
}

Gwas::Data readQuietly(const Options& options) {
    std::string console;
    return readQuietly(options, console);
}

// Only Gwas::Exception is caught, so any other exception propagates; a successful read returns "no
// error" so that a comparison fails with readable text.
std::string readingError(const Options& options) {
    try {
        readQuietly(options);
    } catch (const Gwas::Exception& e) {
        return e.what();
    }
    return "no error";
}

std::string fileErrorPrefix(const std::string& fileType, const std::string& fileName, unsigned int lineNo) {
    // lineNo 0 picks the wording without a line, as for an empty file.
    if (lineNo == 0) {
        return "An error is detected when the program is reading the " + fileType + " file '" + fileName + "': ";
    }
    return "An error is detected when the program reads to line " + std::to_string(lineNo) + " of the " + fileType +
           " file '" + fileName + "': ";
}

std::string withFileName(std::string message, const std::string& fileName) {
    // Only the first '%' is replaced; a message without one comes back unchanged.
    const std::size_t placeholder = message.find('%');
    if (placeholder != std::string::npos) {
        message.replace(placeholder, 1, fileName);
    }
    return message;
}
