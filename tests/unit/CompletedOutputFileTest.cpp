/*
 * Checks that a CompletedOutputFile writes under a temporary name beside its target and replaces
 * the target only on complete. An uncompleted file must leave nothing behind, whether it is
 * destroyed or SIGTERM ends the process. A target that is the error stream must get nothing until
 * complete. Failed writes and failed renames must throw the file exceptions.
 */
#include <csignal>
#include <filesystem>
#include <iostream>
#include <set>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "ReaderTestSupport.h"
#include "data/GeneralExceptions.h"
#include "filter/CompletedOutputFile.h"

namespace {

using Gwas::Filter::CompletedOutputFile;

// Lists every name in the test folder, so a test sees temporary files as well as targets.
std::set<std::string> namesIn(const TestFiles& dir) {
    std::set<std::string> names;
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(dir.path("."))) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// The program's error stream sent into a file while the object lives.
class ErrorStreamInto {
public:
    // Keeps a duplicate of descriptor 2 so the destructor can restore the error stream. The path
    // is opened without O_CREAT, so it must already exist; that is why the tests create
    // console.txt first or use /dev/full.
    explicit ErrorStreamInto(const std::string& path) : saved_(::dup(STDERR_FILENO)) {
        const int file = ::open(path.c_str(), O_WRONLY);
        ::dup2(file, STDERR_FILENO);
        ::close(file);
    }
    ~ErrorStreamInto() {
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    ErrorStreamInto(const ErrorStreamInto&) = delete;
    ErrorStreamInto& operator=(const ErrorStreamInto&) = delete;

private:
    int saved_;
};

TEST(CompletedOutputFile, TheNameKeepsTheOldFileUntilTheNewOneIsComplete) {
    TestFiles dir;
    dir.write("out.txt", "old\n");
    CompletedOutputFile file(Gwas::FileRole{dir.path("out.txt"), "genotype"});
    file.stream() << "new\n";
    file.stream().flush();
    EXPECT_EQ(dir.read("out.txt"), "old\n");
    // The two names are the untouched old file and the temporary file holding the new text.
    EXPECT_EQ(namesIn(dir).size(), 2u);
    file.complete();
    EXPECT_EQ(dir.read("out.txt"), "new\n");
    EXPECT_EQ(namesIn(dir), std::set<std::string>{"out.txt"});
}

TEST(CompletedOutputFile, AFileNeverCompletedLeavesNothingBehind) {
    TestFiles dir;
    {
        CompletedOutputFile file(Gwas::FileRole{dir.path("out.txt"), "genotype"});
        file.stream() << "cut sh";
    }
    EXPECT_EQ(namesIn(dir), std::set<std::string>{});
}

TEST(CompletedOutputFile, ANewFileWrittenInPlaceAndNeverCompletedLeavesNothingBehind) {
    TestFiles dir;
    // Too long a name for the temporary file's suffix.
    const std::string name(245, 'm');
    {
        CompletedOutputFile file(Gwas::FileRole{dir.path(name), "genotype"});
        file.stream() << "cut sh";
        file.stream().flush();
        // With no room for a suffix, the text goes straight to the target name, so the target
        // exists before completion.
        EXPECT_EQ(namesIn(dir), std::set<std::string>{name});
    }
    EXPECT_EQ(namesIn(dir), std::set<std::string>{});
}

TEST(CompletedOutputFile, AFileThatIsTheErrorStreamReachesItInBlocks) {
    TestFiles dir;
    const std::string console = dir.write("console.txt", "");
    ErrorStreamInto redirected(console);
    CompletedOutputFile file(Gwas::FileRole{console, "map"});
    std::string expected;
    for (int snp = 1; snp <= 300; ++snp) {
        file.stream() << "rs" << snp << '\t' << 1 << '\t' << snp * 1000 << '\n';
        expected += "rs" + std::to_string(snp) + "\t1\t" + std::to_string(snp * 1000) + "\n";
    }
    // None of the 300 lines have reached the redirected file before complete; after it, all of
    // them are there, in order.
    EXPECT_EQ(dir.read("console.txt"), "");
    file.complete();
    EXPECT_EQ(dir.read("console.txt"), expected);
}

TEST(CompletedOutputFile, AFailedWriteToTheErrorStreamIsReported) {
    // Every write to /dev/full fails for lack of space, so writing to the error stream fails.
    ErrorStreamInto redirected("/dev/full");
    CompletedOutputFile file(Gwas::FileRole{"/dev/stderr", "genotype"});
    file.stream() << "lost\n";
    EXPECT_THROW(file.complete(), Gwas::FileNotWrittenException);
}

TEST(CompletedOutputFile, AWrittenFileThatCannotTakeItsNameIsReportedSo) {
    TestFiles dir;
    CompletedOutputFile file(Gwas::FileRole{dir.path("out.txt"), "map"});
    file.stream() << "new\n";
    // A folder that takes the name meanwhile, which no file can replace.
    std::filesystem::create_directories(dir.path("out.txt/inside"));
    // A file cannot be renamed onto a non-empty directory, so complete cannot give the file its
    // name.
    EXPECT_THROW(file.complete(), Gwas::FileNotRenamedException);
}

TEST(CompletedOutputFileDeathTest, ASignalThatEndsTheRunTakesTheTemporaryFileWithIt) {
    TestFiles dir;
    // The block runs in a child process, which SIGTERM kills; the parent then finds the folder
    // empty.
    EXPECT_EXIT(
        {
            CompletedOutputFile file(Gwas::FileRole{dir.path("out.txt"), "genotype"});
            file.stream() << "cut sh";
            file.stream().flush();
            std::raise(SIGTERM);
        },
        testing::KilledBySignal(SIGTERM), "");
    EXPECT_EQ(namesIn(dir), std::set<std::string>{});
}

} // namespace
