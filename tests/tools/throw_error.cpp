// Throws the failure named by its argument through a main with the handlers
// of the programs' main, so that the failure report can be run end to end:
//   family   an exception of the system's own family, with file details
//   boost    an exception raised by a boost library (a failed any_cast)
//   std      a standard exception without the boost base
//   other    something that is no exception class at all
//   report   an exception of the system's own family while the error stream
//            fails once with something that is no exception class, so that the
//            failure report itself fails
#include <iostream>
#include <locale>
#include <stdexcept>
#include <string>

#include <boost/any.hpp>

#include "data/GeneralExceptions.h"
#include "data/GuardedMain.h"

namespace {

// Character conversions whose first use throws something that is no exception
// class; the first line end written to a stream that uses them fails.
class FailingOnceCtype : public std::ctype<char> {
protected:
    const char* do_widen(const char* low, const char* high, char* to) const override {
        if (!failed_) {
            failed_ = true;
            throw 42;
        }
        return std::ctype<char>::do_widen(low, high, to);
    }

private:
    mutable bool failed_ = false;
};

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
    } else if (kind == "report") {
        std::cerr.imbue(std::locale(std::locale(), new FailingOnceCtype));
        readGenotypeFile();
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
