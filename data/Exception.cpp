/*
 * Builds the text of the exceptions and reports a failure that ends a run. message() asks the
 * subclass for its text through message_() and falls back to the implementation's type name when
 * building fails, such as when required() finds a tag missing. what() parks the result in one
 * static string shared by every exception. fileErrorPrefix and genotypeLocation compose reusable
 * message parts from the attached tags. reportErrorAndExit prints the message, sends boost's
 * diagnostic information to diagnostic.txt or the error stream, then exits.
 */
#include "Exception.h"

#include <iostream>
#include <typeinfo>

#include <boost/exception/diagnostic_information.hpp>
#include <boost/format.hpp>

#include "ConsoleStatus.h"
#include "DiagnosticFile.h"

namespace Gwas {

namespace {

// A function-local static, built on first use rather than during static initialisation.
std::string& messageString() {
    static std::string message;
    return message;
}

// Prefers the quoted name from NameTag; otherwise shows the zero-based index from IdxTag
// one-based, so index 4 prints as 5; "?" when neither tag is attached.
template <class NameTag, class IdxTag>
std::string locationPart(const boost::exception& e) {
    if (const std::string* name = boost::get_error_info<NameTag>(e)) {
        return (boost::format("'%s'") % *name).str();
    }
    if (const std::uint64_t* idx = boost::get_error_info<IdxTag>(e)) {
        return std::to_string(*idx + 1);
    }
    return "?";
}

} // namespace

std::string Exception::message() const {
    try {
        // message_ may throw, through required() or the formatting, and the type name then stands
        // in.
        return message_();
    } catch (...) {
        return typeid(*this).name();
    }
}

// Must not throw: even a failed assignment into the shared string ends in the type name.
const char* Exception::what() const noexcept {
    try {
        std::string& text = messageString();
        text = message();
        return text.c_str();
    } catch (...) {
        return typeid(*this).name();
    }
}

// Empty without a file name, so messages can always prepend it; the type defaults to "input", and
// a line number switches to the wording that names the line.
std::string Exception::fileErrorPrefix() const {
    const std::string* fileName = find<TagFileName>();
    if (!fileName) {
        return std::string();
    }
    const std::string* fileType = find<TagFileType>();
    const std::string type = fileType ? *fileType : std::string("input");
    if (const unsigned int* lineNo = find<TagLineNo>()) {
        return (boost::format("An error is detected when the program reads to line %1% of the %2% file '%3%': ") %
                *lineNo % type % *fileName)
            .str();
    }
    return (boost::format("An error is detected when the program is reading the %1% file '%2%': ") % type % *fileName)
        .str();
}

// Each part falls back on its own: a SNP named 'a' with a subject known only by index 0 gives SNP
// 'a' of subject 1.
std::string Exception::genotypeLocation() const {
    return (boost::format("SNP %s of subject %s") % locationPart<TagSnpName, TagSnpIdx>(*this) %
            locationPart<TagSubjectName, TagSubjectIdx>(*this))
        .str();
}

void reportErrorAndExit(const boost::exception& e) {
    try {
        // Only the program's own hierarchy has a user message; any other boost exception gets a
        // generic line.
        if (const Exception* own = dynamic_cast<const Exception*>(&e)) {
            std::cerr << own->message() << std::endl;
        } else {
            std::cerr << "An error has occurred." << std::endl;
        }
        const std::string details = boost::diagnostic_information(e);
        if (writeDiagnosticFile(details)) {
            std::cerr << "Please see 'diagnostic.txt' for more technical details." << std::endl;
        } else {
            std::cerr << "Unable to write 'diagnostic.txt'. "
                      << "Print the technical details here: " << std::endl;
            std::cerr << details << std::endl;
        }
    } catch (const std::exception& x) {
        std::cerr << "An exception has occurred: " << x.what() << std::endl;
    } catch (...) {
        std::cerr << "An Unknown exception has occurred." << std::endl;
    }
    exitAfterConsole(1);
}

} // namespace Gwas
