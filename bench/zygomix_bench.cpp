// Time per message through the emulated host's send functions, for each case
// of cases.h. Items are the elements of parent A that a message carries or
// recombines.
#include <benchmark/benchmark.h>

#include "bench/cases.h"

namespace {

void run(benchmark::State& state, const bench::Case* c)
{
    void* x = bench::prepare(*c);
    for (auto _ : state)
        bench::send(*c, x);
    state.SetItemsProcessed(state.iterations() * bench::PARENT_LENGTH);
}

int register_cases()
{
    for (const bench::Case& c : bench::CASES)
        benchmark::RegisterBenchmark(c.name, run, &c);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    register_cases();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
