// zygomix-run-macho [--module PATH] [--slice] [OPTION]... [SCRIPT]: plays a
// message script (stdin when none) through the macOS bundle's code, as the
// 64-bit Max host would: the slice of this machine's CPU is mapped by the
// test loader (tests/macho), its imports bound to our emulated host's
// operations, and its ext_main called. PATH is the .mxo folder (its
// Contents/MacOS/zygomix) or that executable itself; by default the
// zygomix.mxo beside this program. --slice first prints the loaded slice's
// CPU and UUID on standard error.
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>

#include "emulator/emulator.h"
#include "runner/command.h"
#include "runner/script.h"
#include "tests/macho/apple_arm64.h"
#include "tests/macho/macho.h"

#if !defined(ZYGOMIX_HOST64)
#error "the macOS bundle is built for the 64-bit host"
#endif

namespace {

constexpr const char* BUNDLE = "zygomix.mxo";
constexpr const char* EXECUTABLE = "/Contents/MacOS/zygomix";

#if defined(__aarch64__)
// Apple's arm64 callers put every variadic argument on the stack
// (apple_arm64.h); these hand it to the emulator as a va_list.
void setup_apple(APPLE_ARM64_VARIADIC, ...)
{
    va_list args;
    va_start(args, APPLE_ARM64_LAST);
    emu::vsetup(reinterpret_cast<void**>(x0), reinterpret_cast<host_method>(x1),
                reinterpret_cast<host_method>(x2), static_cast<host_size>(x3),
                reinterpret_cast<host_method>(x4), static_cast<int>(x5), args);
    va_end(args);
}

void addmess_apple(APPLE_ARM64_VARIADIC, ...)
{
    va_list args;
    va_start(args, APPLE_ARM64_LAST);
    emu::vaddmess(reinterpret_cast<host_method>(x0), reinterpret_cast<const char*>(x1),
                  static_cast<int>(x2), args);
    va_end(args);
}

void error_apple(APPLE_ARM64_VARIADIC, ...)
{
    va_list args;
    va_start(args, APPLE_ARM64_LAST);
    emu::verror(reinterpret_cast<const char*>(x0), args);
    va_end(args);
}
#endif

struct Import {
    const char* name;
    void* address;
};

template <class F>
void* address(F f)
{
    return reinterpret_cast<void*>(f);
}

// The host operations the bundle may import: host/maxapi.def's and
// proxy_getinlet.
void* resolve(void*, const char* name)
{
#if defined(__aarch64__)
    void* const setup_op = address(setup_apple);
    void* const addmess_op = address(addmess_apple);
    void* const error_op = address(error_apple);
#else
    void* const setup_op = address(setup);
    void* const addmess_op = address(addmess);
    void* const error_op = address(error);
#endif
    const Import imports[] = {
        {"setup", setup_op},
        {"addbang", address(addbang)},
        {"addint", address(addint)},
        {"addmess", addmess_op},
        {"finder_addclass", address(finder_addclass)},
        {"newobject", address(newobject)},
        {"proxy_new", address(proxy_new)},
        {"listout", address(listout)},
        {"outlet_list", address(outlet_list)},
        {"freeobject", address(freeobject)},
        {"error", error_op},
        {"proxy_getinlet", address(proxy_getinlet)},
    };
    for (const Import& i : imports)
        if (std::strcmp(i.name, name) == 0)
            return i.address;
    return nullptr;
}

std::string beside_program(const char* file)
{
    std::string path(4096, '\0');
    const ssize_t n = readlink("/proc/self/exe", &path[0], path.size());
    if (n <= 0 || static_cast<size_t>(n) >= path.size())
        return file;
    path.resize(static_cast<size_t>(n));
    const size_t slash = path.rfind('/');
    return path.substr(0, slash == std::string::npos ? 0 : slash + 1) + file;
}

// The bundle's executable, or the file named.
std::string executable(const std::string& module)
{
    struct stat st;
    if (stat(module.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return module + EXECUTABLE;
    return module;
}

void (*ext_main)(void*);
void call_ext_main()
{
    ext_main(nullptr);
}

}  // namespace

int main(int argc, char** argv)
{
    command::Line line;
    const int status = command::parse(argc, argv, command::Takes{BUNDLE, true}, line);
    if (status >= 0)
        return status;
    const std::string path = executable(line.module ? line.module : beside_program(BUNDLE));

    macho::Image image;
    char error[512];
    if (!macho::load(path.c_str(), macho::HOST_CPU, resolve, nullptr, &image, error, sizeof error)) {
        std::fprintf(stderr, "zygomix-run: %s\n", error);
        return script::BAD_SCRIPT;
    }
    ext_main = reinterpret_cast<void (*)(void*)>(macho::symbol(image, "ext_main"));
    if (!ext_main) {
        std::fprintf(stderr, "zygomix-run: %s exports no ext_main\n", path.c_str());
        macho::unload(&image);
        return script::BAD_SCRIPT;
    }
    if (line.slice) {
        char uuid[37];
        macho::uuid_text(image, uuid);
        std::fprintf(stderr, "%s %s\n", macho::cpu_name(macho::HOST_CPU), uuid);
    }

    std::FILE* in = command::open_script(line.script);
    if (!in) {
        macho::unload(&image);
        return script::BAD_SCRIPT;
    }
    const int played = command::play(call_ext_main, line.script, in);
    macho::unload(&image);
    return played;
}
