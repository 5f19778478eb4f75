#include "cli/ArgumentParser.h"

#include <CLI/CLI.hpp>

namespace nettoyer::cli {
namespace {

bool is_option(std::string_view word) { return word.size() > 1 && word.front() == '-'; }

// The words of one command sorted out by CLI11; its errors are put the
// tool's way, naming the option.
class CommandParser {
public:
    explicit CommandParser(std::span<const OptionSpec> accepted) : bound_(accepted.size()) {
        app_.set_help_flag();
        app_.allow_extras();  // an unknown option is named below
        help_ = app_.add_flag("-h,--help");
        app_.add_option("operands", arguments_.operands);
        for (std::size_t i = 0; i < accepted.size(); ++i) {
            Bound& bound = bound_[i];
            bound.spec = &accepted[i];
            const std::string name(accepted[i].name);
            bound.option = accepted[i].takes_value ? add_valued(name, bound.values) : app_.add_flag(name, bound.flag_value);
        }
    }

    Arguments parse(std::span<const std::string_view> words) {
        std::vector<std::string> reversed(words.rbegin(), words.rend());  // the order CLI11 takes them in
        try {
            app_.parse(reversed);
        } catch (const CLI::ArgumentMismatch& e) {
            const std::string what = e.what();
            throw UsageError("option '" + what.substr(0, what.find(':')) + "' needs a value");
        } catch (const CLI::ParseError& e) {
            throw UsageError(e.what());
        }
        for (const std::string& extra : app_.remaining()) {
            if (extra != "--" && is_option(extra)) {
                throw UsageError("unknown option '" + extra.substr(0, extra.find('=')) + "'");
            }
        }
        arguments_.help = help_->count() > 0;
        for (const Bound& bound : bound_) take(bound);
        return std::move(arguments_);
    }

private:
    // One value each time the option is given, so that a second one can
    // be told apart from a missing one.
    CLI::Option* add_valued(const std::string& name, std::vector<std::string>& values) {
        return app_.add_option(name, values)
            ->expected(1)
            ->allow_extra_args(false)
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    }

    struct Bound {
        const OptionSpec* spec = nullptr;
        CLI::Option* option = nullptr;
        std::vector<std::string> values;  // one per time the option is given
        std::string flag_value;           // "true", or what "--flag=VALUE" gave, which no flag takes
    };

    void take(const Bound& bound) {
        const std::string name(bound.spec->name);
        if (bound.option->count() == 0) return;
        if (bound.option->count() > 1 || bound.values.size() > 1) throw UsageError("option '" + name + "' given twice");
        if (!bound.spec->takes_value) {
            if (bound.flag_value != "true") throw UsageError("option '" + name + "' takes no value");
            arguments_.flags.insert(name);
        } else {
            arguments_.values.emplace(name, bound.values.front());
        }
    }

    CLI::App app_;
    CLI::Option* help_ = nullptr;
    std::vector<Bound> bound_;
    Arguments arguments_;
};

}  // namespace

Arguments parse_arguments(std::span<const std::string_view> words, std::span<const OptionSpec> accepted) {
    CommandParser parser(accepted);
    return parser.parse(words);
}

}  // namespace nettoyer::cli
