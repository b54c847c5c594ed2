#pragma once
// Runs a program of the build as a child process and collects what it printed.
#include <string>
#include <vector>

struct ProgramRun {
    int exitCode = -1; // the exit status, or 128 + the signal that ended it
    std::string out;   // what it wrote to stdout
    std::string err;   // what it wrote to stderr
};

struct ProgramCall {
    std::string program;
    std::vector<std::string> arguments;
    std::string workingFolder;            // empty: the test's own
    std::vector<std::string> environment; // "NAME=value" entries added to the test's environment
};

// A program started and not yet waited for.
struct RunningProgram {
    int pid = -1; // -1: it could not be started
    std::string outPath;
    std::string errPath;
};

// Runs the program to its end; its output is kept in files inside scratchFolder.
ProgramRun runProgram(const ProgramCall& call, const std::string& scratchFolder);

// Starts the program and returns at once; finishProgram waits for it (after killing it, if asked).
RunningProgram startProgram(const ProgramCall& call, const std::string& scratchFolder);
ProgramRun finishProgram(RunningProgram& program, bool kill);
