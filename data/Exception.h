#pragma once

#include <cstdint>
#include <exception>
#include <stdexcept>
#include <string>

#include <boost/exception/exception.hpp>
#include <boost/exception/get_error_info.hpp>
#include <boost/exception/info.hpp>
#include <boost/throw_exception.hpp>

namespace Gwas {

// Root of every exception of both programs. The details of a failure travel
// as boost error-detail tags; the text is built only when it is asked for.
class Exception : public virtual std::exception, public virtual boost::exception {
public:
    // The text stays valid until the next call of what() on any exception.
    const char* what() const noexcept override;
    // The whole text, also past a NUL byte that a name read from a file may
    // hold, where what() ends.
    std::string message() const;

protected:
    virtual std::string message_() const = 0;

    std::string fileErrorPrefix() const;
    std::string genotypeLocation() const;

    template <class Tag>
    const typename Tag::value_type* find() const {
        return boost::get_error_info<Tag>(*this);
    }

    // A detail that the message cannot do without; its absence makes the
    // message builder fail, and what() then falls back to the type name.
    template <class Tag>
    const typename Tag::value_type& required() const {
        const typename Tag::value_type* value = find<Tag>();
        if (!value) {
            throw std::logic_error("missing error detail");
        }
        return *value;
    }
};

class ItemException : public virtual Exception {};
class CudaException : public virtual Exception {};
class ProgramOptionsException : public virtual Exception {};

typedef boost::error_info<struct TagFileNameTag, std::string> TagFileName;
typedef boost::error_info<struct TagFileTypeTag, std::string> TagFileType;
typedef boost::error_info<struct TagLineNoTag, unsigned int> TagLineNo;
typedef boost::error_info<struct TagItemTypeTag, std::string> TagItemType;
typedef boost::error_info<struct TagItemTypePluralTag, std::string> TagItemTypePlural;
typedef boost::error_info<struct TagItemTag, std::string> TagItem;
typedef boost::error_info<struct TagExpectedNumItemsTag, std::uint64_t> TagExpectedNumItems;
typedef boost::error_info<struct TagActualNumItemsTag, std::uint64_t> TagActualNumItems;
typedef boost::error_info<struct TagExpectedItemsSrcTag, std::string> TagExpectedItemsSrc;
typedef boost::error_info<struct TagActualItemsSrcTag, std::string> TagActualItemsSrc;
typedef boost::error_info<struct TagDevIdxTag, int> TagDevIdx;
typedef boost::error_info<struct TagSnpNameTag, std::string> TagSnpName;
typedef boost::error_info<struct TagSnpIdxTag, std::uint64_t> TagSnpIdx;
typedef boost::error_info<struct TagSubjectNameTag, std::string> TagSubjectName;
typedef boost::error_info<struct TagSubjectIdxTag, std::uint64_t> TagSubjectIdx;
typedef boost::error_info<struct TagAlleleStrTag, std::string> TagAlleleStr;
typedef boost::error_info<struct TagGenoStringTag, std::string> TagGenoString;
typedef boost::error_info<struct TagUnexpAlleleCharTag, char> TagUnexpAlleleChar;
typedef boost::error_info<struct TagExpAlleleChar1Tag, char> TagExpAlleleChar1;
typedef boost::error_info<struct TagExpAlleleChar2Tag, char> TagExpAlleleChar2;
typedef boost::error_info<struct TagMinNumColsTag, std::uint64_t> TagMinNumCols;
typedef boost::error_info<struct TagPhenoNameTag, std::string> TagPhenoName;
typedef boost::error_info<struct TagPhenoValTag, std::string> TagPhenoVal;
typedef boost::error_info<struct TagBodyNameTag, std::string> TagBodyName;
typedef boost::error_info<struct TagBpStringTag, std::string> TagBpString;
typedef boost::error_info<struct TagChrStringTag, std::string> TagChrString;
typedef boost::error_info<struct TagChrNoTag, std::uint64_t> TagChrNo;
typedef boost::error_info<struct TagNumMarkersTag, std::string> TagNumMarkers;
typedef boost::error_info<struct TagMarkerCodeTag, std::string> TagMarkerCode;
typedef boost::error_info<struct TagMarkerCode1Tag, std::string> TagMarkerCode1;
typedef boost::error_info<struct TagMarkerCode2Tag, std::string> TagMarkerCode2;
typedef boost::error_info<struct TagMuldavreDataFileNameTag, std::string> TagMuldavreDataFileName;
typedef boost::error_info<struct TagPhenotypeFileNameTag, std::string> TagPhenotypeFileName;
typedef boost::error_info<struct TagGenotypeFileNameTag, std::string> TagGenotypeFileName;
// The file that an output file of the run would overwrite.
typedef boost::error_info<struct TagOtherFileNameTag, std::string> TagOtherFileName;
typedef boost::error_info<struct TagOtherFileTypeTag, std::string> TagOtherFileType;

// Prints the failure, writes its technical details to diagnostic.txt (to the
// error stream when that file cannot be written or is an input of the run)
// and ends the process with status 1, after the check of the console
// (exitAfterConsole).
[[noreturn]] void reportErrorAndExit(const boost::exception& e);

} // namespace Gwas

// Declares a concrete exception class: it only supplies its message.
#define GWAS_EXCEPTION_CLASS(Name, Base)                                                           \
    class Name : public virtual Base {                                                             \
    protected:                                                                                     \
        std::string message_() const override;                                                     \
    }
