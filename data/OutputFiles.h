#pragma once

#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include <boost/program_options/variables_map.hpp>

namespace Gwas {

// A file that a run reads or writes, with the file-type word of the messages.
struct FileRole {
    std::string name;
    std::string type;
};

// An option whose value names a file, with the file's type word.
struct FileOption {
    const char* option;
    const char* type;
};

// The files named by those of the file options that were given, in list order.
std::vector<FileRole> givenFiles(const boost::program_options::variables_map& options,
                                 const std::vector<FileOption>& fileOptions);

// Refuses, before anything is written, an output file that is the same file
// as an input file or as another output file of the run (the same path after
// resolution, or the same existing file through another name). A character
// device (/dev/null) may be named by any number of outputs.
void refuseOverwrites(const std::vector<FileRole>& inputs, const std::vector<FileRole>& outputs);

// The program's own standard output or error stream when the named file is
// the file it writes to (/dev/stdout, or the file that the console is
// redirected to); null otherwise. Opened again, the file would be written over
// what the console has printed, and what the console prints later over the
// file: such an output is written through the stream.
std::ostream* standardStreamOf(const std::string& name);

// Opens the file for writing (created, or emptied when it exists); throws
// FileNotCreatedException when it cannot be.
void createWritten(std::ofstream& out, const FileRole& file);

[[noreturn]] void throwFileNotCreated(const FileRole& file);
[[noreturn]] void throwFileNotWritten(const FileRole& file);

// Throws FileNotWrittenException when the stream has failed: a write that did
// not reach the file must not end as a complete run.
void checkWritten(const std::ostream& out, const FileRole& file);

// Flushes and closes the file, then checks that every write reached it.
void closeWritten(std::ofstream& out, const FileRole& file);

} // namespace Gwas
