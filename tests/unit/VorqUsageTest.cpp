#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "ProgramRun.h"
#include "analysis/ProgramOptions.h"

namespace {

std::string usageText() {
    std::ostringstream usage;
    usage << Gwas::Vorq::describeOptions() << "\n";
    return usage.str();
}

class VorqUsage : public testing::TestWithParam<const char*> {};

// The usage is printed for no arguments and for --help with any options that
// parse, even those the option tests would refuse.
TEST_P(VorqUsage, PrintsTheOptionDescriptionAndSucceeds) {
    const ProgramRun run = runProgram("vorq", GetParam());
    EXPECT_EQ(run.output, usageText());
    EXPECT_EQ(run.status, 0);
}

INSTANTIATE_TEST_SUITE_P(CommandLines, VorqUsage,
                         testing::Values("", "--help", "-h", "--help --version", "--dim 0 --partitions 1 --help"));

TEST(VorqUsageText, ShowsEveryGroupInOrder) {
    const std::string usage = usageText();
    std::size_t position = 0;
    for (const char* caption : {"General Options:", "VORQ Algorithm Parameters:", "Computing Device Options:",
                                "Input Files:", "Output Files:"}) {
        position = usage.find(caption, position);
        EXPECT_NE(position, std::string::npos) << caption;
    }
}

} // namespace
