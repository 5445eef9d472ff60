#pragma once

#include <fstream>
#include <memory>
#include <ostream>
#include <string>

#include <sys/stat.h>

#include "data/ForwardingBuffer.h"
#include "data/OutputFiles.h"

namespace Gwas {
namespace Filter {

// An output file that appears under its name only once it is complete, so
// that a run stopped part way (a failure, a signal, the out-of-memory killer)
// never leaves a cut file that reads as a whole one. The temporary file goes
// when the run fails or is ended by an interrupt, a termination or a hang-up
// signal (a kill that cannot be caught leaves it, under its telling name).
// A name not taken yet, or a regular file without other hard links, is
// written under a temporary name in the same folder and renamed when written
// and closed; a name that is a link keeps it, the file being completed beside
// the link's target and renamed onto it. The new file takes the old one's
// owner, group and permissions.
// Where replacing would lose something or the folder refuses the temporary
// file, the file is written in place, as a device or a pipe is: a file with
// other hard links, one whose owner and group the user cannot give a new
// file, a folder the user may not write, a name too long for the temporary's
// suffix. A new file written in place goes too when the run fails, as the
// temporary file does; an old one written in place and not completed is
// reported as having lost its earlier contents. A file that is the program's
// own standard output or error is written through that stream, after what
// the console has printed, in blocks as a file is.
class CompletedOutputFile {
public:
    // Creates the file; throws FileNotCreatedException when it cannot be.
    explicit CompletedOutputFile(const FileRole& file);

    std::ostream& stream() { return *stream_; }

    // Closes the file, checks that every write reached it and puts it under
    // its name; throws FileNotWrittenException when a write failed and
    // FileNotRenamedException when the written file cannot take the name.
    void complete();

private:
    // The name of a file that the run created, the temporary file or a new
    // file written in place, which goes with it unless the file has been
    // completed: a failed run leaves nothing behind.
    struct Created {
        Created() = default;
        Created(const Created&) = delete;
        Created& operator=(const Created&) = delete;
        ~Created() { remove(); }

        // Takes the file, which a signal that ends the run removes too.
        void set(const std::string& fileName);
        void remove();
        // The file has taken its name: nothing is left to remove.
        void release();

        std::string name;
    };

    // Creates the temporary file with the old file's owner, group and
    // permissions (a new file's permissions where there is no old file);
    // false where the folder or the old file does not allow it.
    bool createTemporary_(const struct stat* existing);
    // Opens the file itself, for want of a temporary file beside it.
    void createInPlace_(bool exists, const struct stat& existing);
    [[noreturn]] void throwNotWritten_() const;

    FileRole file_;
    // The path that the temporary file is renamed onto; empty when the file
    // is written in place.
    std::string target_;
    Created created_;
    // An old regular file written in place: its earlier contents are gone.
    bool overwrittenInPlace_;
    std::ofstream out_;
    // The standard stream that the file is, written through its own buffer.
    std::unique_ptr<ForwardingBuffer> standardBuffer_;
    std::ostream standardOut_;
    // out_, or standardOut_.
    std::ostream* stream_;
};

} // namespace Filter
} // namespace Gwas
