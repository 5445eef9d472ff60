#include <cstdio>
#include <sstream>
#include <string>

#include <sys/wait.h>

#include <gtest/gtest.h>

#include "ProgramOptions.h"

namespace {

struct ProgramRun {
    std::string output;
    int status;
};

ProgramRun runVorq(const std::string& arguments) {
    const std::string command = std::string(VORQ_BIN_DIR) + "/vorq " + arguments + " 2>/dev/null";
    ProgramRun run{std::string(), -1};
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) {
        return run;
    }
    char buffer[4096];
    std::size_t count;
    while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        run.output.append(buffer, count);
    }
    const int waitStatus = ::pclose(pipe);
    run.status = WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -1;
    return run;
}

std::string usageText() {
    std::ostringstream usage;
    usage << Gwas::Vorq::describeOptions() << "\n";
    return usage.str();
}

class VorqUsage : public testing::TestWithParam<const char*> {};

// The usage is printed for no arguments and for --help with any options that
// parse, even those the option tests would refuse.
TEST_P(VorqUsage, PrintsTheOptionDescriptionAndSucceeds) {
    const ProgramRun run = runVorq(GetParam());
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
