#include "ReaderTestSupport.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>

#include <boost/program_options/variables_map.hpp>

#include "Exception.h"
#include "ReadInputData.h"

TestFiles::TestFiles() {
    char pattern[] = "/tmp/vorq-readers-XXXXXX";
    if (!::mkdtemp(pattern)) {
        throw std::runtime_error("cannot create a temporary directory");
    }
    dir_ = pattern;
}

TestFiles::~TestFiles() {
    const std::string command = "rm -rf '" + dir_ + "'";
    if (std::system(command.c_str()) != 0) {
        std::cerr << "cannot remove " << dir_ << std::endl;
    }
}

std::string TestFiles::write(const std::string& name, const std::string& content) const {
    const std::string file = path(name);
    std::ofstream out(file, std::ios::binary);
    out << content;
    if (!out) {
        throw std::runtime_error("cannot write " + file);
    }
    return file;
}

Options& Options::set(const std::string& name, const std::string& value) {
    map_.insert(std::make_pair(name, boost::program_options::variable_value(value, false)));
    return *this;
}

Gwas::Data readQuietly(const Options& options, std::string& console) {
    std::ostringstream caught;
    std::streambuf* const saved = std::cout.rdbuf(caught.rdbuf());
    try {
        Gwas::Data data = Gwas::readInputData(options.map(), Gwas::MinutesNotation::streamDefault);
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

std::string readingError(const Options& options) {
    try {
        readQuietly(options);
    } catch (const Gwas::Exception& e) {
        return e.what();
    }
    return "no error";
}

std::string fileErrorPrefix(const std::string& fileType, const std::string& fileName, unsigned int lineNo) {
    if (lineNo == 0) {
        return "An error is detected when the program is reading the " + fileType + " file '" + fileName + "': ";
    }
    return "An error is detected when the program reads to line " + std::to_string(lineNo) + " of the " + fileType +
           " file '" + fileName + "': ";
}

std::string withFileName(std::string message, const std::string& fileName) {
    const std::size_t placeholder = message.find('%');
    if (placeholder != std::string::npos) {
        message.replace(placeholder, 1, fileName);
    }
    return message;
}
