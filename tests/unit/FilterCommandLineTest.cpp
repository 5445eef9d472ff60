/*
 * Checks the filter program's usage text and how it answers help, no arguments and version
 * requests. usage() builds the expected text from describeOptions(), and runProgram runs the
 * program so its output and exit status can be compared.
 */
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "ProgramRun.h"
#include "filter/FilterOptions.h"

namespace {

// The trailing newline is added so the text equals the whole output that
// NoArgumentAndHelpPrintTheUsage compares against.
std::string usage() {
    std::ostringstream text;
    text << Gwas::Filter::describeOptions() << "\n";
    return text.str();
}

TEST(FilterCommandLine, UsageListsTheGroupsAndTheirOptionsInOrder) {
    const char* const inOrder[] = {
        "General Options:", "-h [ --help ]", "-v [ --version ]", "-e [ --keep-snps ] arg", "-c [ --kick-snps ] arg",
        "Quality Control Options:", "-i [ --missing ] arg", "-a [ --maf ] arg", "-w [ --hwe ] arg",
        "Input Data Files:", "--map arg", "--muldavre-map arg", "-g [ --geno ] arg", "-p [ --pheno ] arg",
        "--muldavre-data arg",
        "Output Files:", "--out-qc arg (=QC-Result)", "--out-map arg", "--out-muldavre-map arg", "--out-geno arg",
        "--out-muldavre-data arg", "--out-geno-as-num", "--out-muldavre-trait arg",
    };
    const std::string text = usage();
    std::size_t at = 0;
    for (const char* item : inOrder) {
        const std::size_t found = text.find(item, at);
        ASSERT_NE(found, std::string::npos) << item << " after position " << at << " of\n" << text;
        // The next search starts one past this match, so each item must appear after the previous
        // one. An item found only earlier fails the order check.
        at = found + 1;
    }
}

TEST(FilterCommandLine, UsageGivesTheHelpTexts) {
    const std::string text = usage();
    EXPECT_NE(text.find("Hardy\u2013Weinberg equilibrium (HWE)"), std::string::npos);
    EXPECT_NE(text.find("--out-qc arg (=QC-Result)"), std::string::npos);
    EXPECT_NE(text.find("missing genotypes are outputted as a dot (.)"), std::string::npos);
}

TEST(FilterCommandLine, NoArgumentAndHelpPrintTheUsage) {
    // Help wins over everything else here: "--version --help" prints the usage rather than the
    // version line, and "-h" with a --geno file still prints only the usage, with status 0.
    for (const char* arguments : {"", "--help", "-h", "--version --help", "-h --geno absent.txt"}) {
        const ProgramRun run = runProgram("filter", arguments);
        EXPECT_EQ(run.output, usage()) << arguments;
        EXPECT_EQ(run.status, 0) << arguments;
    }
}

TEST(FilterCommandLine, VersionPrintsTheVersionLine) {
    for (const char* arguments : {"--version", "-v"}) {
        const ProgramRun run = runProgram("filter", arguments);
        EXPECT_EQ(run.output, "filter, Linux 64-bit, version 1.0, Subversion revision 15\n") << arguments;
        EXPECT_EQ(run.status, 0) << arguments;
    }
}

} // namespace
