// zygomix-run [OPTION]... [SCRIPT]: plays a message script (stdin when none)
// through the zygomix object in the emulated host.
#include "runner/command.h"
#include "runner/script.h"
#include "zygomix/zygomix.h"

int main(int argc, char** argv)
{
    command::Line line;
    const int status = command::parse(argc, argv, command::Takes{}, line);
    if (status >= 0)
        return status;
    std::FILE* in = command::open_script(line.script);
    if (!in)
        return script::BAD_SCRIPT;
    return command::play(zygomix_main, line.script, in);
}
