// Hosts as separate processes: the library's life in every way a host may load and leave it (the process
// must end cleanly whatever the host does), and the real host program's contract with a library: the
// session rows it leaves, the order of the entry points and its exit codes.

#include "pg_test.h"

#include <array>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace station::test;

namespace {

// How a child process ended. A normal exit fills exitCode and leaves signal at 0; a death by
// signal fills signal and leaves exitCode at -1, so the two cannot be confused.
struct Finished {
    int exitCode = -1; // -1 when a signal ended it
    int signal = 0;
    std::string output; // standard output and error, interleaved
};

// Runs a program to its end (killed after 60 s) with extra environment variables.
Finished run(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        throw std::runtime_error("pipe failed");
    const pid_t child = fork();
    if (child == 0) {
        // Both streams share one pipe, so whatever the program prints on standard error also ends
        // up in output.
        dup2(pipeEnds[1], STDOUT_FILENO);
        dup2(pipeEnds[1], STDERR_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        // Set after the fork, these variables change only the child. The last argument lets them
        // replace inherited ones.
        for (const auto& [name, value] : env)
            setenv(name.c_str(), value.c_str(), 1);
        // A pending alarm survives execv, so a program that hangs is ended by SIGALRM and the
        // result shows it as a signal.
        alarm(60);
        // execv wants a null-terminated array of non-const pointers. They point into the strings
        // of argv, which stay alive until the program is replaced.
        std::vector<char*> args;
        for (const auto& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        // Reached only when execv fails. _exit skips the exit handlers and buffered output copied
        // from the test process, which exit would run a second time.
        _exit(127);
    }
    // The parent must drop its own write end, or the read loop below would never see the end of
    // the output.
    close(pipeEnds[1]);
    Finished finished;
    std::array<char, 4096> buffer;
    // The output is drained before waitpid: a child that fills the pipe blocks until someone
    // reads, so waiting first could hang both sides.
    for (ssize_t n; (n = read(pipeEnds[0], buffer.data(), buffer.size())) > 0;)
        finished.output.append(buffer.data(), static_cast<size_t>(n));
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFEXITED(status))
        finished.exitCode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        finished.signal = WTERMSIG(status);
    return finished;
}

// googletest builds a new fixture for each test, so every test works with its own ScratchDatabase.
class HostTest : public testing::Test {
protected:
    // The libpq and Qt settings for a program run as the first demo user. The empty password file
    // keeps a developer's own from supplying a password, and the offscreen platform lets Qt run
    // without a display.
    std::map<std::string, std::string> operatorEnvironment() const {
        const auto& cluster = PrivateCluster::instance().environment();
        const DemoUser user = demoUsers().front();
        return {{"PGHOST", cluster.at("PGHOST")}, {"PGPORT", cluster.at("PGPORT")},
                {"PGDATABASE", scratch.name()},   {"PGUSER", user.name},
                {"PGPASSWORD", user.password},    {"PGPASSFILE", "/dev/null"},
                {"ClientName", "ESTACAO-DEMO"},   {"QT_QPA_PLATFORM", "offscreen"}};
    }

    ScratchDatabase scratch;
};

TEST_F(HostTest, TheProcessEndsCleanlyHoweverTheHostLeavesTheLibrary) {
    // Each list holds the steps the lifecycle host runs in order, in a process of its own, so a
    // crash in one way cannot disturb the next.
    const std::vector<std::vector<std::string>> ways = {
        {"local", "sync", "login", "exit", "close"}, // the expected order
        {"local", "sync", "login", "exit"},          // released, never unloaded
        {"global", "sync", "login", "exit"},         // loaded globally, released, never unloaded
        {"local", "sync", "login"},                  // never released
        {"global", "sync", "login"},                 // loaded globally and never released
        {"local", "sync", "login", "close"},         // unloaded without being released
        {"local", "sync", "exit", "close", "local", "sync", "login", "exit", "close"}, // loaded twice
    };
    auto env = operatorEnvironment();
    // The lifecycle host opens its session from this variable; the library inherits the rest of
    // the environment.
    env["STATION_HOST_CONNINFO"] = PrivateCluster::instance().userConnInfo(
        scratch.name(), demoUsers().front().name, demoUsers().front().password);
    for (const auto& steps : ways) {
        // The host takes the library as its first argument and reads the steps from the second on.
        std::vector<std::string> argv{LIFECYCLE_HOST, LABEL_STATION_LIBRARY};
        argv.insert(argv.end(), steps.begin(), steps.end());
        std::string described;
        for (const auto& s : steps)
            described += s + ' ';
        const Finished finished = run(argv, env);
        // The checks complement each other. A crash in an exit handler comes after "done" is
        // printed and shows only in the signal or exit code, while a library that ended the
        // process early with status 0 would show only in the missing "done".
        EXPECT_EQ(finished.signal, 0) << described << "ended by a signal\n" << finished.output;
        EXPECT_EQ(finished.exitCode, 0) << described << '\n' << finished.output;
        EXPECT_NE(finished.output.find("done"), std::string::npos) << described << '\n' << finished.output;
    }
}

TEST_F(HostTest, LeavesItsSessionRowsAndCallsTheEntryPointsInOrder) {
    const Finished finished =
        run({LABEL_STATION_HOST, "--company", "2", "--language", "3", "--library", FAKE_STATION_LIBRARY},
            operatorEnvironment());
    ASSERT_EQ(finished.exitCode, 0) << finished.output;
    // The fake station prints these lines, with the rows sorted by n_value. The comparison is
    // exact and includes standard error, so an extra message from the host or a swapped call fails
    // the test.
    const std::string expected = "DBSync\n"
                                 "row *BDE*SERVER NAME=" +
                                 PrivateCluster::instance().environment().at("PGHOST") +
                                 "\n"
                                 "row *BDE*USER NAME=" +
                                 demoUsers().front().name +
                                 "\n"
                                 "row *BDE*DEFAULT COMPANY=2\n"
                                 "row *BDE*LANGUAGE=3\n"
                                 "company 2\n"
                                 "login modal\n"
                                 "LibExit\n";
    EXPECT_EQ(finished.output, expected);
}

// The expected codes fall into groups: 2 for refused arguments, 3 for a library that cannot be
// used, 4 for a failed connection and 5 for an error out of the library. libpq.so.5 serves as a
// real library that lacks the entry points.
TEST_F(HostTest, ExitCodesSayWhatWentWrong) {
    const struct {
        const char* what;
        std::vector<std::string> arguments;
        std::map<std::string, std::string> env;
        int exitCode;
    } cases[] = {
        {.what = "a company that is no number", .arguments = {"--company", "um"}, .env = {}, .exitCode = 2},
        {.what = "an unknown argument", .arguments = {"--fast"}, .env = {}, .exitCode = 2},
        {.what = "a password on the command line",
         .arguments = {"--db", "password=segredo"},
         .env = {},
         .exitCode = 2},
        {.what = "no library there",
         .arguments = {"--library", "/nonexistent/liblabelstation.so"},
         .env = {},
         .exitCode = 3},
        {.what = "a library without the entry points",
         .arguments = {"--library", "libpq.so.5"},
         .env = {},
         .exitCode = 3},
        {.what = "no database there",
         .arguments = {"--library", FAKE_STATION_LIBRARY},
         .env = {{"PGPORT", "1"}},
         .exitCode = 4},
        {.what = "a wrong password",
         .arguments = {"--library", FAKE_STATION_LIBRARY},
         .env = {{"PGPASSWORD", "errada"}},
         .exitCode = 4},
        {.what = "the library stopped with an error",
         .arguments = {"--library", FAKE_STATION_LIBRARY},
         .env = {{"FAKE_STATION_FAIL", "1"}},
         .exitCode = 5},
    };
    for (const auto& c : cases) {
        // A fresh copy for each case keeps an override, such as port 1, from leaking into the next
        // one. Starting from a working environment leaves the case's own change as the cause of
        // the failure.
        auto env = operatorEnvironment();
        for (const auto& [name, value] : c.env)
            env[name] = value;
        std::vector<std::string> argv{LABEL_STATION_HOST};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        const Finished finished = run(argv, env);
        EXPECT_EQ(finished.exitCode, c.exitCode) << c.what << '\n' << finished.output;
    }
}

} // namespace
