// The check-value digest: the desktop's OpenSSL MD5 beside PortableMd5 (the browser's), on a save
// slot's size and on a run record's.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/Md5.h"
#include "platform/PortableMd5.h"

namespace
{
std::string Bytes(benchmark::State& a_state)
{
    std::string bytes(static_cast<size_t>(a_state.range(0)), '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>((i * 2654435761u) >> 13);
    return bytes;
}
} // namespace

static void BM_Md5(benchmark::State& a_state, std::string (*a_hex)(const std::string&))
{
    const std::string bytes = Bytes(a_state);
    for (auto _ : a_state)
        benchmark::DoNotOptimize(a_hex(bytes));
    a_state.SetBytesProcessed(static_cast<int64_t>(a_state.iterations()) * a_state.range(0));
}
BENCHMARK_CAPTURE(BM_Md5, OpenSsl, &Md5::Hex)->Arg(600)->Arg(1 << 20);
BENCHMARK_CAPTURE(BM_Md5, PortableMd5, &PortableMd5::Hex)->Arg(600)->Arg(1 << 20);
