#pragma once

namespace Gwas {

// The status that a run ending with the given one ends with, once the
// standard output and error are flushed: 1 when a line printed on either
// could not be written completely (a full disk, the file-size limit), said on
// the other stream when that one can be written, since the line did not reach
// the user. An output file written through one of the streams reports its own
// failure. The console is checked only at the end of a run, so that a run
// whose console fails still completes its output files.
int statusAfterConsole(int status);

// Ends the process with that status.
[[noreturn]] void exitAfterConsole(int status);

} // namespace Gwas
