#pragma once

#include <string>
#include <vector>

// A command line for tests: argv of a program called "program" followed by
// `arguments`, and the arguments as one line for a trace.
struct CommandLineArguments {
    explicit CommandLineArguments(const std::vector<const char*>& arguments) {
        argv.push_back("program");
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        for (const char* argument : arguments) {
            line += std::string(argument) + " ";
        }
    }
    int getCount() const { return static_cast<int>(argv.size()); }

    std::vector<const char*> argv;
    std::string line;
};
