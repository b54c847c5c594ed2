/*
 * Starts a program with fork and execve, with its output sent to files, and later waits for it and
 * reads those files back. Files instead of pipes mean that a program that prints a lot never
 * blocks on a reader. startProgram hands out a RunningProgram that finishProgram must receive to
 * reap the child; runProgram does both in a row.
 */
#include "tests/host/program_runner.h"

#include "tests/support/temp_folder.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

RunningProgram startProgram(const ProgramCall& call, const std::string& scratchFolder) {
    static int runCount = 0;
    // The counter gives each run in this process its own pair of files, even in the same folder.
    std::string stem = scratchFolder + "/run" + std::to_string(++runCount);
    RunningProgram program;
    program.outPath = stem + ".out";
    program.errPath = stem + ".err";
    const std::string& outPath = program.outPath;
    const std::string& errPath = program.errPath;

    // Everything the child needs is built before fork: after it, only exec-safe calls are made.
    std::vector<std::string> argvText{call.program};
    argvText.insert(argvText.end(), call.arguments.begin(), call.arguments.end());
    std::vector<char*> argv;
    // These pointers lead into the strings of argvText, which must not change again before execve.
    for (std::string& text : argvText)
        argv.push_back(text.data());
    argv.push_back(nullptr);
    // The call's entries replace the test's own of the same name.
    auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
    std::vector<std::string> envText;
    for (char** entry = environ; *entry; ++entry) {
        bool replaced = false;
        for (const std::string& added : call.environment)
            replaced = replaced || nameOf(added) == nameOf(*entry);
        if (!replaced)
            envText.emplace_back(*entry);
    }
    envText.insert(envText.end(), call.environment.begin(), call.environment.end());
    std::vector<char*> envp;
    for (std::string& text : envText)
        envp.push_back(text.data());
    envp.push_back(nullptr);

    pid_t child = fork();
    if (child < 0)
        return program;
    if (child == 0) {
        // A group of its own, so that a kill reaches what the program forked too (the toolkit shows
        // its message boxes from a forked process, which would outlive the program).
        (void)setpgid(0, 0);
        int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // 126 reports a failed set-up and 127 a failed execve, so both reach the caller as exit
        // codes.
        if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0)
            _exit(126);
        // A program that reads its input gets the end of the file at once instead of waiting for a
        // terminal.
        int devNull = open("/dev/null", O_RDONLY);
        if (devNull >= 0)
            dup2(devNull, 0);
        if (!call.workingFolder.empty() && chdir(call.workingFolder.c_str()) != 0)
            _exit(126);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    program.pid = child;
    return program;
}

ProgramRun finishProgram(RunningProgram& program, bool kill) {
    ProgramRun run;
    if (program.pid < 0) {
        run.err = "fork failed";
        return run;
    }
    if (kill)
        ::kill(-program.pid, SIGKILL);
    int status = 0;
    while (waitpid(program.pid, &status, 0) < 0 && errno == EINTR) {
    }
    program.pid = -1;
    // A program ended by SIGKILL, signal 9, gives 128 + 9 = 137.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.out = readTextFile(program.outPath);
    run.err = readTextFile(program.errPath);
    return run;
}

ProgramRun runProgram(const ProgramCall& call, const std::string& scratchFolder) {
    RunningProgram program = startProgram(call, scratchFolder);
    return finishProgram(program, false);
}
