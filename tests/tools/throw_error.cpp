// Throws the failure named by its argument through a main with the handlers
// of the programs' main, so that the failure report can be run end to end:
//   family   an exception of the system's own family, with file details
//   boost    an exception raised by a boost library (a failed any_cast)
//   std      a standard exception without the boost base
//   other    something that is no exception class at all
#include <iostream>
#include <stdexcept>
#include <string>

#include <boost/any.hpp>

#include "data/GeneralExceptions.h"
#include "data/GuardedMain.h"

namespace {

void readColumns() {
    Gwas::NumItemsException e;
    e << Gwas::TagExpectedNumItems(4) << Gwas::TagActualNumItems(2) << Gwas::TagItemType("column")
      << Gwas::TagItemTypePlural("columns") << Gwas::TagLineNo(3);
    BOOST_THROW_EXCEPTION(e);
}

void readGenotypeFile() {
    try {
        readColumns();
    } catch (Gwas::Exception& e) {
        e << Gwas::TagFileName("g.txt") << Gwas::TagFileType("genotype");
        throw;
    }
}

void fail(const std::string& kind) {
    if (kind == "family") {
        readGenotypeFile();
    } else if (kind == "boost") {
        boost::any_cast<unsigned int>(boost::any(std::string("2")));
    } else if (kind == "std") {
        throw std::runtime_error("the standard failure");
    } else {
        throw 42;
    }
}

} // namespace

int main(int argc, char** argv) {
    return Gwas::runGuarded([&]() {
        fail(argc > 1 ? argv[1] : "");
        return 0;
    });
}
