// A small Pd behind the functions the external imports (m_pd.h's layouts,
// Pd 0.53's dispatch and stack guard), and the objects of the patch
// tests/pd/script2pd makes: [r] for each inlet used, [exact-print] on each
// outlet. What the patch would print goes to stdout in the runner's terms.
#pragma once
#include <cstddef>

#include "elf_load.h"
#include "m_pd.h"

// The functions and data the external may import, by name.
extern const elf_import pd_imports[];
extern const size_t pd_import_count;

void pd_harness_setup();

// (int)f as Pd's C casts compile on this CPU: x86's cvttss2si gives INT_MIN
// beyond int's range and for NaN, ARM's vcvt saturates and gives 0 for NaN.
int pd_int(t_float f);

// The patch's objects, by the numbers script2pd gives them.
t_pd* pd_make_zygomix(int argc, t_atom* argv);  // nullptr if it cannot be made
t_pd* pd_make_printer(const char* name, int outlet);
t_pd* pd_make_receiver();
void pd_connect(int from_number, t_pd* from, int outlet, int to_number, t_pd* to, int inlet);
// A message of the [loadbang]'s message box to a receiver.
void pd_send(t_pd* receiver, t_symbol* selector, int argc, t_atom* argv);
