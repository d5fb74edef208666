// zygomix-bench-count CASE N: makes the case's object and sends it N messages.
// zygomix-bench-count --list: the cases.
// bench/callgrind runs it to count the instructions of the handlers.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench/cases.h"

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--list") == 0) {
        for (const bench::Case& c : bench::CASES)
            std::printf("%s\n", c.name);
        return 0;
    }
    const bench::Case* c = argc == 3 ? bench::find(argv[1]) : nullptr;
    const long n = argc == 3 ? std::strtol(argv[2], nullptr, 10) : 0;
    if (!c || n <= 0) {
        std::fprintf(stderr, "usage: zygomix-bench-count CASE N\ncases:");
        for (const bench::Case& known : bench::CASES)
            std::fprintf(stderr, " %s", known.name);
        std::fprintf(stderr, "\n");
        return 2;
    }
    void* x = bench::prepare(*c);
    for (long i = 0; i < n; ++i)
        bench::send(*c, x);
    return 0;
}
