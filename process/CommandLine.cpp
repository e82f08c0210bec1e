/*
 * Turns argv into a Boost variables_map and reports bad input as a failed Outcome with a readable
 * message instead of a program_options exception. A caller builds its list with makeOptionList,
 * describes string options through optionValue and withDefault, passes the list to
 * readCommandLine, and then looks values up with findOptionValue. The same list produces the help
 * text in describeOptions, so parsing and help cannot drift apart.
 */
#include "process/CommandLine.h"

#include <boost/program_options/parsers.hpp>

#include <algorithm>
#include <sstream>

namespace po = boost::program_options;

namespace {

// Long options with the value next or after '=', and short ones such as -h.
// No abbreviations: a mistyped option is refused, never guessed at.
constexpr int kStyle =
    po::command_line_style::allow_long | po::command_line_style::long_allow_next |
    po::command_line_style::long_allow_adjacent | po::command_line_style::allow_short |
    po::command_line_style::allow_dash_for_short | po::command_line_style::short_allow_next;

// Drops every earlier occurrence of an option that keeps one value, so the
// last one given wins.
void keepLastOccurrences(std::vector<po::option>& parsed, const po::options_description& options) {
    std::vector<po::option> kept;
    for (size_t i = 0; i < parsed.size(); ++i) {
        const po::option& option = parsed[i];
        if (!option.string_key.empty() && !option.unregistered) {
            const po::option_description* described =
                options.find_nothrow(option.string_key, false);
            // po::store throws when an option that keeps one value occurs twice. From `--port 1
            // --port 2` only the second is kept; a composing option keeps all its occurrences, in
            // order.
            bool replaced =
                described && !described->semantic()->is_composing() &&
                std::any_of(parsed.begin() + static_cast<ptrdiff_t>(i) + 1, parsed.end(),
                            [&](const po::option& later) {
                                return later.string_key == option.string_key && !later.unregistered;
                            });
            if (replaced) {
                continue;
            }
        }
        kept.push_back(option);
    }
    parsed = std::move(kept);
}

} // namespace

po::options_description makeOptionList(const std::string& heading) {
    // Help lines are 120 columns wide, with at least 60 kept for the descriptions.
    return po::options_description(heading, 120, 60);
}

// The raw pointer is meant to go straight into an option description, which takes ownership of it.
po::typed_value<std::string>* optionValue(const char* name) {
    return po::value<std::string>()->value_name(name);
}

// Only words the help: ("Port", "80") gives "Port (default 80)", and the option itself gets no
// default from it.
std::string withDefault(std::string help, std::string_view value) {
    return help.append(" (default ").append(value).append(")");
}

Outcome readCommandLine(int argc, const char* const* argv, const po::options_description& options,
                        po::variables_map& values, std::vector<std::string>* others) {
    try {
        po::command_line_parser parser(argc, argv);
        parser.options(options).style(kStyle);
        // With `others`, unknown options and stray words are handed back to the caller; without
        // it, either one is a failure.
        if (others) {
            parser.allow_unregistered();
        }
        po::parsed_options parsed = parser.run();
        keepLastOccurrences(parsed.options, options);
        std::vector<std::string> rest =
            po::collect_unrecognized(parsed.options, po::include_positional);
        if (others) {
            *others = std::move(rest);
        } else if (!rest.empty()) {
            return Outcome::failure("unknown argument \"" + rest.front() + "\"");
        }
        // Values already in the map from an earlier store are kept. Notifiers and required()
        // checks belong to po::notify, which is not run here.
        po::store(parsed, values);
        return succeeded();
    } catch (const po::unknown_option& error) {
        return Outcome::failure("unknown argument \"" + error.get_option_name() + "\"");
    } catch (const po::invalid_command_line_syntax& error) {
        switch (error.kind()) {
        case po::invalid_command_line_syntax::missing_parameter:
            return Outcome::failure(error.get_option_name() + " needs a value");
        case po::invalid_command_line_syntax::extra_parameter:
            return Outcome::failure(error.get_option_name() + " takes no value");
        default:
            return Outcome::failure(error.what());
        }
    } catch (const po::error& error) {
        // The handlers above catch types derived from po::error, so this one has to stay last.
        return Outcome::failure(error.what());
    }
}

// Null when the option was not given and has no default. The pointer looks into `values` and lasts
// only as long as that entry; an option of another type than string makes as() throw.
const std::string* findOptionValue(const po::variables_map& values, const char* name) {
    auto found = values.find(name);
    if (found == values.end() || found->second.empty()) {
        return nullptr;
    }
    return &found->second.as<std::string>();
}

std::string describeOptions(const po::options_description& options) {
    std::ostringstream text;
    text << options;
    return text.str();
}
