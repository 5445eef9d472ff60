#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "ProgramRun.h"

namespace {

// The usage text written out from the documented captions, option names,
// defaults and help texts, in the options library's layout.
std::string usageText() {
    std::ifstream file(std::string(TEST_DATA_DIR) + "/usage/vorq-usage.txt", std::ios::binary);
    std::ostringstream usage;
    usage << file.rdbuf();
    return usage.str();
}

class VorqUsage : public testing::TestWithParam<const char*> {};

// The usage is printed for no arguments and for --help with any options that
// parse, even those the option tests would refuse.
TEST_P(VorqUsage, PrintsTheUsageTextAndSucceeds) {
    const ProgramRun run = runProgram("vorq", GetParam());
    EXPECT_EQ(run.output, usageText());
    EXPECT_EQ(run.status, 0);
}

INSTANTIATE_TEST_SUITE_P(CommandLines, VorqUsage,
                         testing::Values("", "--help", "-h", "--help --version", "--dim 0 --partitions 1 --help"));

TEST(VorqUsageText, ShowsEveryGroupInOrder) {
    const std::string usage = runProgram("vorq", "--help").output;
    std::size_t position = 0;
    for (const char* caption : {"General Options:", "VORQ Algorithm Parameters:", "Computing Device Options:",
                                "Input Files:", "Output Files:"}) {
        position = usage.find(caption, position);
        EXPECT_NE(position, std::string::npos) << caption;
    }
}

} // namespace
