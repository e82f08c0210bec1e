/*
 * Runs readCommandLine over one shared set of declared options and holds the result against a
 * table: the error text, the value of --name and the words left over. A second test covers what
 * the table does not: values that add up, the short form of help, and the text describeOptions
 * builds. A refused read is judged by its error alone, an accepted one by its values too.
 */
#include "process/CommandLine.h"
#include "CommandLineArguments.h"

#include <gtest/gtest.h>

#include <vector>

namespace po = boost::program_options;

namespace {

po::options_description sampleOptions() {
    po::options_description options = makeOptionList();
    auto add = options.add_options();
    add("name", optionValue("NAME"), "a value");
    add("flag", "a switch");
    add("also", po::value<std::vector<std::string>>()->composing(), "repeatable");
    add("help,h", "help");
    return options;
}

struct Case {
    std::vector<const char*> arguments; // after the program name
    // True passes a vector that collects undeclared words in their order, so "x --other v --name
    // a" gives the name "a" and the others x, --other and v. False passes null, and the first such
    // word becomes an error.
    bool keepOthers;
    std::string error; // "" when read
    std::string name;  // the value of --name, "" when not given
    std::vector<std::string> others;
};

TEST(CommandLineTest, ReadsDeclaredOptionsAndWordsMistakesAlike) {
    const Case cases[] = {
        {{}, false, "", "", {}},
        {{"--name", "a"}, false, "", "a", {}},
        {{"--name=a"}, false, "", "a", {}},
        {{"--name", "a", "--name", "b"}, false, "", "b", {}}, // the last one wins
        {{"--name", "--flag"}, false, "", "--flag", {}},      // a value may look like an option
        {{"--name", "-1"}, false, "", "-1", {}},
        {{"--name"}, false, "--name needs a value", "", {}},
        {{"--flag=1"}, false, "--flag takes no value", "", {}},
        {{"--nam", "a"}, false, "unknown argument \"--nam\"", "", {}}, // never guessed
        {{"stray"}, false, "unknown argument \"stray\"", "", {}},
        {{"-x"}, false, "unknown argument \"-x\"", "", {}},
        {{"x", "--other", "v", "--name", "a"}, true, "", "a", {"x", "--other", "v"}},
    };
    for (const Case& c : cases) {
        CommandLineArguments line(c.arguments);
        SCOPED_TRACE(line.line);
        po::variables_map values;
        std::vector<std::string> others;
        Outcome read = readCommandLine(line.getCount(), line.argv.data(), sampleOptions(), values,
                                       c.keepOthers ? &others : nullptr);
        EXPECT_EQ(read.getError(), c.error);
        // Rows with an error stop here, so their empty name and others are not compared.
        if (!read) {
            continue;
        }
        const std::string* name = findOptionValue(values, "name");
        EXPECT_EQ(name ? *name : "", c.name);
        EXPECT_EQ(others, c.others);
    }
}

TEST(CommandLineTest, ARepeatableOptionGathersEveryValueAndHelpSaysTheDefault) {
    const char* argv[] = {"program", "--also", "a", "--flag", "--also", "b", "-h"};
    po::variables_map values;
    // The count of 7 includes the program name and must change with argv.
    ASSERT_TRUE(readCommandLine(7, argv, sampleOptions(), values));
    EXPECT_EQ(values["also"].as<std::vector<std::string>>(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(values.count("flag"), 1u);
    // -h was given, yet it is counted under the long name.
    EXPECT_EQ(values.count("help"), 1u);

    po::options_description options = makeOptionList();
    options.add_options()("port", optionValue("N"), withDefault("the port", "7341").c_str());
    std::string help = describeOptions(options);
    EXPECT_NE(help.find("--port N"), std::string::npos) << help;
    EXPECT_NE(help.find("the port (default 7341)"), std::string::npos) << help;
}

} // namespace
