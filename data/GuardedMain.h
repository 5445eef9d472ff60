#pragma once

#include <functional>

namespace Gwas {

// Runs the whole sequence of a program's main, once the standard streams that
// the run was started without have their stand-ins (ClosedStandardStreams.h),
// and turns whatever escapes it into the failure report: an exception with the
// boost base goes to reportErrorAndExit (status 1), a standard exception and
// anything else are printed on the error stream and give status 1. A write
// past the file-size limit fails like any other failed write; a console that
// could not be written completely ends the run with status 1
// (statusAfterConsole).
int runGuarded(const std::function<int()>& sequence);

} // namespace Gwas
