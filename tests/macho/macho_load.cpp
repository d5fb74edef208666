// macho-load FILE CPU [IMPORT...]: loads the slice of CPU (x86_64, arm64)
// of FILE with the loader of the tests, binding the IMPORTs to a dummy and
// refusing any other; runs nothing. Prints "CPU UUID ext_main+OFFSET" and
// exits 0, or prints the loader's error and exits 1.
#include <cstdio>
#include <cstring>

#include "tests/macho/macho.h"

namespace {

struct Imports {
    char** names;
    int count;
};

char dummy;

void* resolve(void* context, const char* name)
{
    const auto* imports = static_cast<const Imports*>(context);
    for (int i = 0; i < imports->count; ++i)
        if (std::strcmp(imports->names[i], name) == 0)
            return &dummy;
    return nullptr;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3 || (std::strcmp(argv[2], "x86_64") != 0 && std::strcmp(argv[2], "arm64") != 0)) {
        std::fprintf(stderr, "usage: macho-load FILE x86_64|arm64 [IMPORT...]\n");
        return 2;
    }
    const macho::Cpu cpu = std::strcmp(argv[2], "arm64") == 0 ? macho::Cpu::arm64 : macho::Cpu::x86_64;
    Imports imports{argv + 3, argc - 3};
    macho::Image image;
    char error[512];
    if (!macho::load(argv[1], cpu, resolve, &imports, &image, error, sizeof error)) {
        std::printf("%s\n", error);
        return 1;
    }
    char uuid[37];
    macho::uuid_text(image, uuid);
    const auto* entry = static_cast<unsigned char*>(macho::symbol(image, "ext_main"));
    if (entry)
        std::printf("%s %s ext_main+0x%tx\n", macho::cpu_name(cpu), uuid, entry - image.base);
    else
        std::printf("%s %s no ext_main\n", macho::cpu_name(cpu), uuid);
    macho::unload(&image);
    return 0;
}
