#include "cli/commands/EachFile.h"

#include "cli/commandline/ExitStatus.h"
#include "cli/reports/Messages.h"
#include "platform/Error.h"

namespace nettoyer::cli {

int for_each_file(const std::vector<std::string>& names, const std::function<void(const std::string& name)>& work) {
    bool all_succeeded = true;
    for (const std::string& name : names) {
        try {
            work(name);
        } catch (const Error& e) {
            print_failure(e);
            all_succeeded = false;
        }
    }
    return all_succeeded ? kExitSuccess : kExitFailure;
}

}  // namespace nettoyer::cli
