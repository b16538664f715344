// scripts/with-test-postgres: what `make test` runs the highscore service's tests under, so that
// one command on a fresh machine tests the PostgreSQL store too.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>

namespace
{
const std::string c_script = std::string(SKIRMORA_SOURCE_DIR) + "/scripts/with-test-postgres";

// The newest PostgreSQL's programs, "" when none is installed.
std::string PostgresBin()
{
    std::string best;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", ignored))
    {
        const std::string bin = entry.path().string() + "/bin";
        if (std::filesystem::exists(bin + "/initdb") && bin > best) best = bin;
    }
    return best;
}

// Standard output of a shell command and its exit status.
std::string RunShell(const std::string& a_command, int& a_status)
{
    std::string out;
    FILE* pipe = popen(a_command.c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, n);
    const int raw = pclose(pipe);
    a_status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return out;
}
} // namespace

TEST(WithTestPostgres, StartsAServerForTheCommandAndStopsItAfter)
{
    const std::string bin = PostgresBin();
    if (bin.empty()) GTEST_SKIP() << "PostgreSQL is not installed (scripts/install-deps installs it)";
    int status = 0;
    // The command sees a server that answers; its own exit status comes back.
    const std::string out =
        RunShell("env -u SKIRMORA_TEST_POSTGRES_URL bash " + c_script +
                     " sh -c 'echo \"$SKIRMORA_TEST_POSTGRES_URL\"; " + bin +
                     "/pg_isready -q -d \"$SKIRMORA_TEST_POSTGRES_URL\" && echo ready; exit 3'",
                 status);
    EXPECT_EQ(status, 3) << out;
    const std::string::size_type newline = out.find('\n');
    ASSERT_NE(newline, std::string::npos) << out;
    const std::string url = out.substr(0, newline);
    EXPECT_EQ(url.rfind("postgresql://postgres@127.0.0.1:", 0), 0u) << url;
    EXPECT_EQ(out.substr(newline + 1), "ready\n");

    // Gone once the command has ended.
    int after = 0;
    RunShell(bin + "/pg_isready -q -d '" + url + "'", after);
    EXPECT_NE(after, 0) << "the server still answers at " << url;
}

TEST(WithTestPostgres, AServerNamedAlreadyIsUsedAsItIs)
{
    int status = -1;
    const std::string out = RunShell("SKIRMORA_TEST_POSTGRES_URL=postgresql://given@192.0.2.1:1/x bash " +
                                         c_script + " sh -c 'echo \"$SKIRMORA_TEST_POSTGRES_URL\"'",
                                     status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out, "postgresql://given@192.0.2.1:1/x\n");
}
