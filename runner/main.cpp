// zygomix-run [SCRIPT]: plays a message script (stdin when none) through the
// zygomix object in the emulated host.
#include <cstdio>

#include "runner/script.h"
#include "zygomix/zygomix.h"

int main(int argc, char** argv)
{
    if (argc > 2) {
        std::fprintf(stderr, "usage: zygomix-run [SCRIPT]\n");
        return script::BAD_SCRIPT;
    }
    std::FILE* in = stdin;
    if (argc == 2 && !(in = std::fopen(argv[1], "rb"))) {
        std::fprintf(stderr, "zygomix-run: cannot open %s\n", argv[1]);
        return script::BAD_SCRIPT;
    }
    const int status = script::run(zygomix_main, in, stdout, stderr);
    if (in != stdin)
        std::fclose(in);
    return status;
}
