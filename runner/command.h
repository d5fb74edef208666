// The command line of zygomix-run, shared by the native, the Windows and the
// macOS-bundle runner:
//   zygomix-run [OPTION]... [SCRIPT]
// with --help, --version, --module PATH and --slice (the runners that load a
// module), and -- to end the options. SCRIPT "-", or none, is standard input.
#pragma once

#include <cstdio>

namespace command {

// The module the Windows runner loads when no --module names one: the file of
// that name beside the program.
#if defined(ZYGOMIX_HOST64)
constexpr const char* MODULE_FILE = "zygomix.mxe64";
#else
constexpr const char* MODULE_FILE = "zygomix.mxe";
#endif

// What a runner takes beyond the script: the module it loads when no --module
// names one (null: the module is linked in, and --module is no option), and
// whether it can say which slice of a universal file it loaded.
struct Takes {
    const char* module_file = nullptr;
    bool slice = false;
};

struct Line {
    const char* script = nullptr;  // null: standard input
    const char* module = nullptr;  // --module PATH
    bool slice = false;            // --slice
};

// Reads the arguments into line. Returns -1 when the run goes on; else the
// exit status, after the help or the version (0) or a usage error on
// standard error (script::BAD_SCRIPT).
int parse(int argc, char** argv, const Takes& takes, Line& line);

// Opens the script for reading, standard input for none; null after
// "zygomix-run: cannot open PATH: REASON" on standard error.
std::FILE* open_script(const char* path);

// Plays the opened script to standard output and closes it; the exit status.
int play(void (*module_entry)(), const char* path, std::FILE* in);

// True when Windows takes the path for a device, whatever its directory or
// extension: CON, PRN, AUX, NUL, COM0-9, LPT0-9 in any case, and CONIN$,
// CONOUT$ ("nul.txt", "dir\Com1.tar.gz", "aux ", "con:").
bool windows_device(const char* path);

}  // namespace command
