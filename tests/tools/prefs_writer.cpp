// Writes to a preference store in a loop until killed, for the store's crash test.
// Usage: prefs_writer PATH
// Round i sets "k" + i % 50 to a self-checking text, "f" to i / 8 and "n" to i, then writes
// '+' to standard output: everything up to round i is then on disk. '!' means a write failed.
#include <cstdio>
#include <string>
#include <unistd.h>

#include "platform/FilePrefStore.h"
#include "platform/Md5.h"

namespace
{
// "i=<round>;<filler of varying length>;<md5 of everything before the last ';'>"
std::string RoundText(int a_round)
{
    const std::string body =
        "i=" + std::to_string(a_round) + ";" +
        std::string(static_cast<size_t>(a_round * 37 % 200), static_cast<char>('a' + a_round % 26));
    return body + ";" + Md5::Hex(body);
}
} // namespace

int main(int a_argc, char** a_argv)
{
    if (a_argc != 2)
    {
        std::fprintf(stderr, "usage: prefs_writer PATH\n");
        return 2;
    }
    FilePrefStore store(a_argv[1]);
    store.Load();
    for (int round = store.GetInt("n", -1) + 1;; ++round)
    {
        const bool ok = store.SetString("k" + std::to_string(round % 50), RoundText(round)) &&
                        store.SetFloat("f", static_cast<float>(round) / 8.0f) && store.SetInt("n", round);
        if (write(STDOUT_FILENO, ok ? "+" : "!", 1) != 1 || !ok) return 1;
    }
}
