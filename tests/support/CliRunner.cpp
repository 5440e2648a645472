/*
 * Starts the command-line program in a forked child whose standard input, output and error are
 * pipes. The parent writes all of the input and closes it, then reads output and error together
 * through poll until both close, and finally waits for the child to get its exit code. Reading
 * both streams in one loop lets the child fill either pipe without stalling while the parent waits
 * on the other.
 */
#include "support/CliRunner.h"

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tavimo::test {

CliResult runCli(const std::vector<std::string>& args, const std::string& input) {
    CliResult result;
    std::signal(SIGPIPE, SIG_IGN); // a child that does not read its input must not end the tests
    int in[2], out[2], err[2];
    // If any pipe cannot be made, the result keeps exit code -1 and empty output.
    if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) return result;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        // The child closes every original pipe end after dup2, because a copy of a write end left
        // open here would keep the parent from ever seeing end of file.
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]})
            close(fd);
        std::vector<char*> argv;
        std::string program = TAVIMO_CLI_PATH;
        argv.push_back(program.data());
        // The copies exist because execv takes non-const char pointers, which the const arguments
        // cannot provide.
        std::vector<std::string> copies = args;
        for (auto& a : copies)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        // Runs only if execv fails; _exit leaves the child without running the parent's test code
        // or destructors.
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    close(err[1]);
    if (!input.empty()) (void)!write(in[1], input.data(), input.size());
    // Closing the write end is what gives the child end of input.
    close(in[1]);
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    int open = 2;
    // Stops when both streams have closed, or when poll reports nothing for 30 seconds or fails. A
    // read of 0 or an error counts as that stream closing.
    while (open > 0 && poll(fds, 2, 30000) > 0) {
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
            char buffer[4096];
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n <= 0) {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            } else {
                sinks[i]->append(buffer, size_t(n));
            }
        }
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal reports -1.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

} // namespace tavimo::test
