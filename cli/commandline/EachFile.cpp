/*
 * Turns a raised Error into a printed failure and a false result; other exceptions pass through.
 */
#include "cli/commandline/EachFile.h"

#include "cli/reports/Messages.h"
#include "platform/Error.h"

namespace nettoyer::cli {

bool tried(const std::function<void()>& work) {
    try {
        work();
        return true;
    } catch (const Error& e) {
        print_failure(e);
        return false;
    }
}

}  // namespace nettoyer::cli
