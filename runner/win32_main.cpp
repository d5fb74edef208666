// zygomix-run.exe [--module PATH] [SCRIPT]: loads the module the way the host
// does, LoadLibrary and then GetProcAddress("main"), and plays a message script
// (stdin when none) through our MaxAPI.dll, exactly as the native runner does.
// By default the module is the zygomix.mxe beside this program.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "runner/script.h"

namespace {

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

int usage()
{
    std::fprintf(stderr, "usage: zygomix-run [--module PATH] [SCRIPT]\n");
    return script::BAD_SCRIPT;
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

    std::string module;
    int next = 1;
    if (next < argc && std::strcmp(argv[next], "--module") == 0) {
        if (next + 1 >= argc)
            return usage();
        module = argv[next + 1];
        next += 2;
    } else {
        module = beside_program("zygomix.mxe");
    }
    if (argc - next > 1)
        return usage();

    HMODULE library = LoadLibraryA(module.c_str());
    if (!library) {
        std::fprintf(stderr, "zygomix-run: cannot load %s\n", module.c_str());
        return script::BAD_SCRIPT;
    }
    // void (*)() takes any function pointer without a cast warning.
    auto entry = reinterpret_cast<void (*)()>(GetProcAddress(library, "main"));
    if (!entry) {
        std::fprintf(stderr, "zygomix-run: %s exports no main\n", module.c_str());
        FreeLibrary(library);
        return script::BAD_SCRIPT;
    }

    std::FILE* in = stdin;
    if (next < argc && !(in = std::fopen(argv[next], "rb"))) {
        std::fprintf(stderr, "zygomix-run: cannot open %s\n", argv[next]);
        FreeLibrary(library);
        return script::BAD_SCRIPT;
    }
    const int status = script::run(entry, in, stdout, stderr);
    if (in != stdin)
        std::fclose(in);
    FreeLibrary(library);
    return status;
}
