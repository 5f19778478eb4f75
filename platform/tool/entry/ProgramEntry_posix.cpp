// The arguments reach a POSIX program as bytes, which the tool takes as
// UTF-8 (a name that is not is refused where it is used).
#include <string_view>
#include <vector>

#include "platform/tool/Interrupts.h"
#include "platform/tool/ProgramEntry.h"

int main(int argc, char** argv) {
    nettoyer::tidy_up_on_interrupt();
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    return nettoyer::run_program(arguments);
}
