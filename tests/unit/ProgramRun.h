/*
 * Runs one built program through the shell and captures its standard output and exit status in a
 * ProgramRun, discarding standard error.
 */
#pragma once

#include <cstdio>
#include <string>

#include <sys/wait.h>

// The standard output and exit status of one of the built programs.
struct ProgramRun {
    std::string output;
    int status;
};

inline ProgramRun runProgram(const std::string& program, const std::string& arguments) {
    // The arguments reach the shell as they stand, so it splits and expands them.
    const std::string command = std::string(VORQ_BIN_DIR) + "/" + program + " " + arguments + " 2>/dev/null";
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
    // status stays -1 when popen fails or the program did not exit normally, for instance when a
    // signal ended it.
    run.status = WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -1;
    return run;
}
