#include "GuardedMain.h"

#include <csignal>
#include <exception>
#include <iostream>

#include "ClosedStandardStreams.h"
#include "ConsoleStatus.h"
#include "Exception.h"

namespace Gwas {

namespace {

int runHandled(const std::function<int()>& sequence) {
    try {
        return sequence();
    } catch (const boost::exception& e) {
        reportErrorAndExit(e);
    } catch (const std::exception& e) {
        std::cerr << "An exception has occurred: " << e.what() << std::endl;
        return 1;
    } catch (...) {
        std::cerr << "An unknown exception has occurred." << std::endl;
        return 1;
    }
}

} // namespace

int runGuarded(const std::function<int()>& sequence) {
    standInForClosedStandardStreams();
    // A write past the file-size limit then fails as a full disk does and is
    // reported, instead of killing the run with its temporary files left.
    std::signal(SIGXFSZ, SIG_IGN);
    return statusAfterConsole(runHandled(sequence));
}

} // namespace Gwas
