#pragma once

#include <fstream>
#include <ostream>
#include <string>

#include <sys/types.h>

#include "data/OutputFiles.h"

namespace Gwas {
namespace Filter {

// An output file that appears under its name only once it is complete, so
// that a run stopped part way (a failure, a signal, the out-of-memory killer)
// never leaves a cut file that reads as a whole one. The temporary file goes
// when the run fails or is ended by an interrupt, a termination or a hang-up
// signal (a kill that cannot be caught leaves it, under its telling name). A regular file, or a name
// not taken yet, is written under a temporary name in the same folder and
// renamed when written and closed; a name that is a link keeps it, the file
// being completed beside the link's target and renamed onto it. A file that
// is no regular one (a terminal, a pipe, /dev/stdout) is written directly.
class CompletedOutputFile {
public:
    // Creates the file; throws FileNotCreatedException when it cannot be.
    explicit CompletedOutputFile(const FileRole& file);

    std::ostream& stream() { return out_; }

    // Closes the file, checks that every write reached it and puts it under
    // its name; throws FileNotWrittenException when any of that failed.
    void complete();

private:
    // The name of the temporary file, which goes with it unless the file
    // has been completed: a failed run leaves nothing behind.
    struct Temporary {
        Temporary() = default;
        Temporary(const Temporary&) = delete;
        Temporary& operator=(const Temporary&) = delete;
        ~Temporary();

        std::string name;
    };

    void createTemporary_(mode_t mode);

    FileRole file_;
    // The path that the temporary file is renamed onto; empty when the file
    // is written directly.
    std::string target_;
    Temporary temporary_;
    std::ofstream out_;
};

} // namespace Filter
} // namespace Gwas
