// zygomix-run.exe [--module PATH] [OPTION]... [SCRIPT]: loads the module the
// way the host does, LoadLibrary and then GetProcAddress of its entry point
// ("main" for the 32-bit host, "ext_main" for the 64-bit one), and plays a
// message script (stdin when none) through our MaxAPI.dll, exactly as the
// native runner does.
// By default the module is the zygomix.mxe (zygomix.mxe64) beside this program.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <string>

#include "runner/command.h"
#include "runner/script.h"

namespace {

#if defined(ZYGOMIX_HOST64)
constexpr const char* ENTRY = "ext_main";

// The 64-bit host passes the entry point a pointer it need not look at.
void (*ext_main)(void*);
void call_ext_main()
{
    ext_main(nullptr);
}
#else
constexpr const char* ENTRY = "main";
#endif

std::string beside_program(const char* file)
{
    std::string path(MAX_PATH, '\0');
    for (;;) {
        const DWORD n = GetModuleFileNameA(nullptr, &path[0], static_cast<DWORD>(path.size()));
        if (n == 0)
            return file;
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        path.resize(path.size() * 2);
    }
    const size_t slash = path.find_last_of("\\/");
    return path.substr(0, slash == std::string::npos ? 0 : slash + 1) + file;
}

}  // namespace

int main(int argc, char** argv)
{
    // Bytes in, bytes out: no \r added or dropped, no ^Z taken for the end.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    // A module that cannot load is reported here, not in a dialog box.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);

    command::Line line;
    const int status = command::parse(argc, argv, command::Takes{command::MODULE_FILE}, line);
    if (status >= 0)
        return status;
    const std::string module = line.module ? line.module : beside_program(command::MODULE_FILE);

    HMODULE library = LoadLibraryA(module.c_str());
    if (!library) {
        std::fprintf(stderr, "zygomix-run: cannot load %s\n", module.c_str());
        return script::BAD_SCRIPT;
    }
    // void (*)() takes any function pointer without a cast warning.
    auto entry = reinterpret_cast<void (*)()>(GetProcAddress(library, ENTRY));
    if (!entry) {
        std::fprintf(stderr, "zygomix-run: %s exports no %s\n", module.c_str(), ENTRY);
        FreeLibrary(library);
        return script::BAD_SCRIPT;
    }

    std::FILE* in = command::open_script(line.script);
    if (!in) {
        FreeLibrary(library);
        return script::BAD_SCRIPT;
    }
#if defined(ZYGOMIX_HOST64)
    ext_main = reinterpret_cast<void (*)(void*)>(entry);
    entry = call_ext_main;
#endif
    const int played = command::play(entry, line.script, in);
    FreeLibrary(library);
    return played;
}
