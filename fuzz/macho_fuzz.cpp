// The test loader (tests/macho) on any bytes as a macOS file: for each CPU it
// maps, fixes up and binds that slice, or refuses it saying why, naming the
// file and the CPU; a loaded slice's exports lie in its image. Nothing it
// loads is called: the bytes are no code of ours, so the run stops at the
// entry point's address. Crashes, hangs, reads outside the input or the
// image and runaway memory are the fuzzer's to catch.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "tests/macho/macho.h"

namespace {

// What the imports are bound to: never called.
unsigned char host[64];

// Every name the loader asks for is read whole; some are missing, so that
// the refusal is played too.
void* resolve(void*, const char* name)
{
    const size_t n = std::strlen(name);
    return n % 8 == 7 ? nullptr : host + n % sizeof host;
}

[[noreturn]] void fail(const char* what, const char* error)
{
    std::fprintf(stderr, "check failed: %s\nloader: %s\n", what, error);
    std::abort();
}

constexpr const char* NAME = "input";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (const macho::Cpu cpu : {macho::Cpu::x86_64, macho::Cpu::arm64}) {
        char prefix[32];
        std::snprintf(prefix, sizeof prefix, "%s: %s: ", NAME, macho::cpu_name(cpu));
        macho::Image image;
        char error[512];
        if (!macho::load_bytes(data, size, NAME, cpu, resolve, nullptr, &image, error, sizeof error)) {
            if (std::strncmp(error, prefix, std::strlen(prefix)) != 0 || !error[std::strlen(prefix)])
                fail("a refusal names the file, the CPU and why", error);
            if (image.base || image.size || image.exports)
                fail("a refused slice leaves no image", error);
            continue;
        }
        if (!image.base || !image.size || error[0])
            fail("a loaded slice has an image and no error", error);
        if (image.exports && (image.exports < image.base ||
                              image.exports_size > image.size ||
                              image.exports + image.exports_size > image.base + image.size))
            fail("the export trie lies in the image", "");
        // The entry points of both files, and names that part the trie's
        // edges: found in the image, or not at all.
        for (const char* name : {"ext_main", "zygomix_setup", "", "e", "ext_", "ext_mainx", "_ext_main"}) {
            const auto* at = static_cast<unsigned char*>(macho::symbol(image, name));
            if (at && (at < image.base || at >= image.base + image.size))
                fail("an export lies in the image", name);
        }
        char uuid[37];
        macho::uuid_text(image, uuid);
        macho::unload(&image);
        if (image.base)
            fail("unload empties the image", "");
    }
    return 0;
}
