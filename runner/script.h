// Plays a message script through the emulator, one statement a line:
//   new NAME [ARG ...]
//   NAME INLET list [ATOM ...] | NAME INLET int V | NAME INLET bang | NAME INLET SEL [ATOM ...]
//   connect NAME OUTLET NAME2 INLET
//   assist NAME inlet|outlet|KIND INDEX
//   free NAME
// The four statement words cannot name objects. Blank lines and lines starting
// with '#' are ignored.
#pragma once

#include <cstdio>

namespace script {

// Exit status of a run that met a malformed statement or could not read its
// script (and of a wrong command line).
constexpr int BAD_SCRIPT = 2;
// Exit status of a run whose output could not all be written.
constexpr int WRITE_FAILED = 3;

// Loads the module through its entry point, then plays the script from in.
// Events go to out, one line each; a malformed statement stops the run with
// "PROGRAM: line N: REASON" on err, an input that cannot be read with
// "PROGRAM: INPUT: REASON", output that cannot be written with
// "PROGRAM: standard output: REASON". Returns 0, BAD_SCRIPT or WRITE_FAILED
// (which wins: the output is incomplete).
int run(void (*module_entry)(), std::FILE* in, std::FILE* out, std::FILE* err,
        const char* program = "zygomix-run", const char* input = "standard input");

}  // namespace script
