// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Runs a program as a user would, in a folder of the test's choosing, capturing what it prints.

#include <cerrno>
#include <filesystem>
#include <functional>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace bildorax::test {

struct ProgramRun {
    int ExitCode = -1; // -1 when it did not exit normally
    std::string Out;
    std::string Err;
};

// `onLine` sees every complete line of standard output as it arrives, with the child's id.
inline ProgramRun RunProgram(const std::vector<std::string>& arguments,
                             const std::filesystem::path& workdir,
                             const std::function<void(const std::string&, pid_t)>& onLine = {}) {
    int out[2];
    int err[2];
    if (pipe(out) != 0 || pipe(err) != 0)
        return {};
    // The pointers borrow the strings of `arguments`, which outlive the call. execv needs the
    // closing null pointer, and it does not search PATH, so the first argument must be a path to
    // the program.
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        // _exit leaves without running the test program's exit handlers or flushing its copied
        // buffers. 126 means the folder could not be entered, 127 that the program could not be
        // started.
        if (chdir(workdir.c_str()) != 0)
            _exit(126);
        dup2(out[1], STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        close(out[0]);
        close(err[0]);
        execv(argv[0], argv.data());
        _exit(127);
    }
    // While the parent held a write end open, read would never report the end and the loop below
    // would not finish.
    close(out[1]);
    close(err[1]);
    ProgramRun run;
    std::size_t seen = 0;
    // Both pipes are watched together, so a child that fills one cannot block while the other is
    // being waited for.
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* texts[2] = {&run.Out, &run.Err};
    for (int open = 2; open > 0;) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            char buffer[4096];
            const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
            if (got <= 0) {
                close(fds[i].fd);
                // poll skips negative descriptors, so a finished pipe drops out.
                fds[i].fd = -1;
                --open;
                continue;
            }
            texts[i]->append(buffer, static_cast<std::size_t>(got));
        }
        // After "ab\ncd" the callback gets "ab" and `seen` becomes 3; "cd" waits for its line
        // break.
        for (auto end = run.Out.find('\n', seen); onLine && end != std::string::npos;
             end = run.Out.find('\n', seen)) {
            onLine(run.Out.substr(seen, end - seen), child);
            seen = end + 1;
        }
    }
    int status = 0;
    waitpid(child, &status, 0);
    run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

} // namespace bildorax::test
