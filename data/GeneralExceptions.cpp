/*
 * Builds the user-facing text of each general exception from the tags attached where it was
 * thrown. Most read errors start with fileErrorPrefix, which is empty when no file name is
 * attached. Details a message cannot do without come through required(), whose throw makes
 * message() fall back to the type name. Messages that state a count choose the singular or plural
 * item word through countWord. The output-file and device messages name their file or device from
 * required tags instead of the prefix.
 */
#include "GeneralExceptions.h"

#include <cstring>

#include <boost/exception/errinfo_errno.hpp>
#include <boost/format.hpp>

namespace Gwas {

namespace {

// The singular word serves counts 0 and 1, the plural from 2 on: count 1 reads TagItemType, count
// 3 TagItemTypePlural. A missing chosen word throws, so a message needing the plural fails when
// only the singular was attached.
std::string countWord(const boost::exception& e, std::uint64_t count) {
    const std::string* word = count < 2 ? boost::get_error_info<TagItemType>(e)
                                        : boost::get_error_info<TagItemTypePlural>(e);
    if (!word) {
        throw std::logic_error("missing item word");
    }
    return *word;
}

} // namespace

std::string ItemDuplicatedException::message_() const {
    // The item type is optional: with it the text names the kind of item, without it only the
    // quoted item.
    if (const std::string* itemType = find<TagItemType>()) {
        return (boost::format("%sThe %s '%s' is duplicated.") % fileErrorPrefix() % *itemType % required<TagItem>())
            .str();
    }
    return (boost::format("%s'%s' is duplicated.") % fileErrorPrefix() % required<TagItem>()).str();
}

// Four wordings: with or without the two sources, and with or without an actual count. Without
// TagActualNumItems the text says more items than expected were met. With sources A and B,
// expected 2 and actual 3, it reads "A contains 2 Ws, but B contains 3 Ws", each count with its
// own word.
std::string NumItemsException::message_() const {
    const std::uint64_t expected = required<TagExpectedNumItems>();
    const std::uint64_t* actual = find<TagActualNumItems>();
    if (const std::string* expectedSrc = find<TagExpectedItemsSrc>()) {
        // Once the expected source is attached, the actual source is required as well.
        const std::string& actualSrc = required<TagActualItemsSrc>();
        if (actual) {
            return (boost::format("%s%s contains %u %s, but %s contains %u %s.") % fileErrorPrefix() % *expectedSrc %
                    expected % countWord(*this, expected) % actualSrc % *actual % countWord(*this, *actual))
                .str();
        }
        return (boost::format("%s%s contains %u %s, but %s contains more than that.") % fileErrorPrefix() %
                *expectedSrc % expected % countWord(*this, expected) % actualSrc)
            .str();
    }
    // Here the actual count is printed without an item word.
    if (actual) {
        return (boost::format("%1%There should be %2% %3%, but the program actually gets %4%.") % fileErrorPrefix() %
                expected % countWord(*this, expected) % *actual)
            .str();
    }
    return (boost::format("%1%There should be %2% %3%, but actually the program gets more than that.") %
            fileErrorPrefix() % expected % countWord(*this, expected))
        .str();
}

std::string NoItemException::message_() const {
    // The singular item word is required; the sentence reads "No X is read."
    return (boost::format("%sNo %s is read.") % fileErrorPrefix() % required<TagItemType>()).str();
}

std::string ItemInconsistentException::message_() const {
    // The item was found in the actual source and is missing from the expected one.
    return (boost::format("%s%s '%s' is found in %s but not in %s.") % fileErrorPrefix() % required<TagItemType>() %
            required<TagItem>() % required<TagActualItemsSrc>() % required<TagExpectedItemsSrc>())
        .str();
}

std::string FileNotOpenedException::message_() const {
    return (boost::format("%sUnable to open the file.") % fileErrorPrefix()).str();
}

std::string FileEmptyException::message_() const {
    return (boost::format("%sThe file is empty.") % fileErrorPrefix()).str();
}

std::string UnexpectedEofException::message_() const {
    return (boost::format("%sThe file is incomplete. Unexpected end-of-file is reached.") % fileErrorPrefix()).str();
}

std::string FileNotCreatedException::message_() const {
    // Both the file type and the file name must be attached, since no prefix supplies them.
    return (boost::format("Unalbe to create the %1% file '%2%' to write.") % required<TagFileType>() %
            required<TagFileName>())
        .str();
}

std::string NoHostMemoryException::message_() const {
    // Fixed text: it needs no tag and so cannot fall back to the type name.
    return "Not enough host memory.";
}

std::string SnpNotFoundException::message_() const {
    return (boost::format("%sSNP '%s' is not found in the data.") % fileErrorPrefix() % required<TagSnpName>()).str();
}

std::string CudaDeviceMemAllocException::message_() const {
    // Every device message requires TagDevIdx and prints the index as given, without the one-based
    // shift.
    return (boost::format("There's not enough memory on GPU device %d") % required<TagDevIdx>()).str();
}

std::string CudaDeviceInvalidException::message_() const {
    return (boost::format("GPU device %d is not a valid CUDA device.") % required<TagDevIdx>()).str();
}

std::string CudaDeviceSetOnActiveProcessException::message_() const {
    return (boost::format("GPU device %d is set on a host thread which is already active.") % required<TagDevIdx>())
        .str();
}

std::string FailedToSetCudaDeviceException::message_() const {
    return (boost::format("Unable to set GPU device %d.") % required<TagDevIdx>()).str();
}

std::string CudaZeroCopyNotSupportedException::message_() const {
    return (boost::format("Zero-copy is not supported on GPU device %d.") % required<TagDevIdx>()).str();
}

std::string FileNotWrittenException::message_() const {
    // Like the creation failure, both file type and name are required.
    return (boost::format("Unable to write the %1% file '%2%' completely.") % required<TagFileType>() %
            required<TagFileName>())
        .str();
}

std::string FileNotWrittenInPlaceException::message_() const {
    // Tells the user that the earlier contents of the file are lost as well as the new ones being
    // incomplete.
    return (boost::format("Unable to write the %1% file '%2%' completely. It is written in place, so it is now "
                          "incomplete and its earlier contents are lost.") %
            required<TagFileType>() % required<TagFileName>())
        .str();
}

std::string FileNotRenamedException::message_() const {
    // The text says the contents were written completely and only the final name could not be
    // given.
    return (boost::format("The %1% file is written completely, but it cannot be put under its name '%2%'.") %
            required<TagFileType>() % required<TagFileName>())
        .str();
}

std::string OutputFileConflictException::message_() const {
    // Needs four tags: the output file and its type, and the file it collides with and that file's
    // type.
    return (boost::format("The %1% file '%2%' to write is the same file as the %3% file '%4%'. "
                          "Please choose another file name.") %
            required<TagFileType>() % required<TagFileName>() % required<TagOtherFileType>() %
            required<TagOtherFileName>())
        .str();
}

std::string FileNotRegularException::message_() const {
    // The text asks for a file on disk, since the file is read twice.
    return (boost::format("The %1% file '%2%' is not a regular file; it is read twice, so give a file on disk.") %
            required<TagFileType>() % required<TagFileName>())
        .str();
}

std::string FileNotReadException::message_() const {
    // The errno value attached as boost::errinfo_errno is required; strerror turns it into the
    // system's text for that error.
    return (boost::format("%sReading the file failed: %s.") % fileErrorPrefix() %
            std::strerror(required<boost::errinfo_errno>()))
        .str();
}

} // namespace Gwas
