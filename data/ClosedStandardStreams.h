#pragma once

#include <sys/stat.h>

namespace Gwas {

// Gives each of the standard descriptors (0, 1, 2) that the run was started
// without a stand-in, so that no file the run opens takes its number: a result
// file on descriptor 2 would receive the warnings. The stand-in is /dev/full,
// opened the other way round (the input for writing, the output and error for
// reading), so that every read or write through it fails: a stream that was
// closed stays closed, and a line printed on it is a console that could not
// be written (statusAfterConsole), while a run that prints nothing there keeps
// its status. Call it first in main, before any file is opened. Without
// /dev/full no stand-in can be opened and the run ends with status 1, since
// its files could take the streams' places.
void standInForClosedStandardStreams();

// Whether the file is the stand-in of a closed standard stream, as an input
// named /dev/stdin reaches when the standard input is closed: such a name
// names no file to read, as it did not when the run was started.
bool isClosedStandardStream(const struct stat& file);

} // namespace Gwas
