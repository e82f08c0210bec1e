#pragma once

// A program's command line, read against options declared once, each with
// its help. Values are kept as text: each program checks its own, so a bad
// one gets a message that says what the option wants.

#include "base/Expected.h"

#include <boost/program_options/options_description.hpp>
#include <boost/program_options/value_semantic.hpp>
#include <boost/program_options/variables_map.hpp>

#include <string>
#include <string_view>
#include <vector>

// An empty list of options under a heading ("" for none), laid out so that
// a long default such as a path keeps to one line.
boost::program_options::options_description makeOptionList(const std::string& heading = "");

// A value for an option, shown in the help as NAME ("--listen HOST:PORT").
boost::program_options::typed_value<std::string>* optionValue(const char* name);

// "HELP (default VALUE)".
std::string withDefault(std::string help, std::string_view value);

// Reads argv (argv[0] skipped). An option given again replaces its value
// unless it is declared composing; then it gathers every value. Every program
// words the two mistakes alike: `unknown argument "--x"` and `--x needs a
// value`. With `others`, arguments that are not declared are kept there in
// their order instead of refused.
Outcome readCommandLine(int argc, const char* const* argv,
                        const boost::program_options::options_description& options,
                        boost::program_options::variables_map& values,
                        std::vector<std::string>* others = nullptr);

// The value of an option that was given, or null.
const std::string* findOptionValue(const boost::program_options::variables_map& values,
                                   const char* name);

// The options and their help, as --help shows them.
std::string describeOptions(const boost::program_options::options_description& options);
