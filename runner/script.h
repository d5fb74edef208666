// Plays a message script through the emulator, one statement a line:
//   new NAME [ARG ...]
//   NAME INLET list [ATOM ...] | NAME INLET int V | NAME INLET bang | NAME INLET SEL [ATOM ...]
//   connect NAME OUTLET NAME2 INLET
//   assist NAME inlet|outlet|KIND INDEX
//   free NAME
// Blank lines and lines starting with '#' are ignored.
#pragma once

#include <cstdio>

namespace script {

// Exit status of a run that met a malformed statement.
constexpr int BAD_SCRIPT = 2;

// Loads the module through its entry point, then plays the script from in.
// Events go to out, one line each; a malformed statement stops the run with
// "PROGRAM: line N: REASON" on err. Returns 0, or BAD_SCRIPT.
int run(void (*module_entry)(), std::FILE* in, std::FILE* out, std::FILE* err,
        const char* program = "zygomix-run");

}  // namespace script
