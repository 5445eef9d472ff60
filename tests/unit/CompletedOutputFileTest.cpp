#include <csignal>
#include <filesystem>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "ReaderTestSupport.h"
#include "data/GeneralExceptions.h"
#include "filter/CompletedOutputFile.h"

namespace {

using Gwas::Filter::CompletedOutputFile;

std::set<std::string> namesIn(const TestFiles& dir) {
    std::set<std::string> names;
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(dir.path("."))) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

TEST(CompletedOutputFile, TheNameKeepsTheOldFileUntilTheNewOneIsComplete) {
    TestFiles dir;
    dir.write("out.txt", "old\n");
    CompletedOutputFile file(Gwas::FileRole{dir.path("out.txt"), "genotype"});
    file.stream() << "new\n";
    file.stream().flush();
    EXPECT_EQ(dir.read("out.txt"), "old\n");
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

TEST(CompletedOutputFile, AWrittenFileThatCannotTakeItsNameIsReportedSo) {
    TestFiles dir;
    CompletedOutputFile file(Gwas::FileRole{dir.path("out.txt"), "map"});
    file.stream() << "new\n";
    // A folder that takes the name meanwhile, which no file can replace.
    std::filesystem::create_directories(dir.path("out.txt/inside"));
    EXPECT_THROW(file.complete(), Gwas::FileNotRenamedException);
}

TEST(CompletedOutputFileDeathTest, ASignalThatEndsTheRunTakesTheTemporaryFileWithIt) {
    TestFiles dir;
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
