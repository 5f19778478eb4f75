// Windows hands the arguments over as UTF-16; the 8-bit ones would have
// lost every character the ANSI code page lacks. They become UTF-8 here,
// the form the program takes every name in. What the program could not
// print, having no console, goes to its log once it is done, after a line
// naming the run.
#include <string>
#include <string_view>
#include <vector>

#include "platform/TextConversion.h"
#include "platform/tool/Interrupts.h"
#include "platform/tool/ProgramEntry.h"
#include "platform/tool/StandardStreams.h"

int wmain(int argc, wchar_t** argv) {
    nettoyer::tidy_up_on_interrupt();
    std::vector<std::string> utf8;
    for (int i = 1; i < argc; ++i) {
        utf8.push_back(nettoyer::utf16_to_utf8(std::u16string_view(reinterpret_cast<const char16_t*>(argv[i]))));
    }
    const std::vector<std::string_view> arguments(utf8.begin(), utf8.end());
    const int status = nettoyer::run_program(arguments);
    nettoyer::save_unprinted(arguments);
    return status;
}
