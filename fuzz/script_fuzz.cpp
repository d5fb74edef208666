// The runner's script reader on any bytes: the run ends, with status 0 and
// nothing on the error stream, or with status 2 and one "zygomix-run: line N:
// REASON" line whose N is a line of the input. Crashes, hangs and runaway
// memory are the fuzzer's to catch.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/generator.h"
#include "runner/script.h"
#include "zygomix/zygomix.h"

namespace {

std::FILE* sink;

[[noreturn]] void fail(const char* what, const std::string& err)
{
    std::fprintf(stderr, "check failed: %s\nerror stream: %s\n", what, err.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    sink = std::fopen("/dev/null", "w");
    return sink ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::fill(std::begin(seed), std::end(seed), 0u);
    // fmemopen wants a buffer of at least one byte.
    static char none[1];
    std::FILE* in = size ? fmemopen(const_cast<uint8_t*>(data), size, "rb")
                         : fmemopen(none, 1, "rb");
    if (!size)
        std::fgetc(in);
    char errors[512] = {};
    std::FILE* err = fmemopen(errors, sizeof errors - 1, "w");
    if (!in || !err)
        std::abort();
    const int status = script::run(zygomix_main, in, sink, err);
    std::fclose(in);
    std::fclose(err);

    const std::string text = errors;
    if (status == 0) {
        if (!text.empty())
            fail("a run that succeeded wrote an error", text);
        return 0;
    }
    if (status != script::BAD_SCRIPT)
        fail("unknown exit status", text);
    const std::string prefix = "zygomix-run: line ";
    if (text.compare(0, prefix.size(), prefix) != 0)
        fail("the error does not name its line", text);
    const long line = std::strtol(text.c_str() + prefix.size(), nullptr, 10);
    const long lines = 1 + std::count(data, data + size, '\n');
    if (line < 1 || line > lines)
        fail("the error names a line the script does not have", text);
    const size_t end = text.find('\n');
    if (text.size() < sizeof errors - 2 && end != text.size() - 1)
        fail("the error is not one line", text);
    return 0;
}
