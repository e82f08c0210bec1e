/*
 * Turns a script's text into a list of commands, or into one error that names the line it came
 * from. parseFile() loads a file and hands its contents to parse(), which cuts them at newlines
 * and gives the lines in order to parseLine(). That splits a line into words, picks the command by
 * the first one, checks the arguments and appends the result to the caller's list. The first
 * failure ends the parse and drops the commands read before it, so a script is accepted whole or
 * not at all.
 */
#include "automation/ScriptParser.h"

#include "engine/ReadNumber.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

namespace {

// The words of a line up to a comment.
std::vector<std::string_view> wordsOf(std::string_view line) {
    // These are views into the line, valid only as long as the text they were cut from.
    // parseLine() also relies on this to find a word's position in the line.
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        size_t begin = line.find_first_not_of(" \t\r", i);
        // A "#" counts only where a word begins: "tap 1 2 #x" gives three words, while "a#b" stays
        // one word.
        if (begin == std::string_view::npos || line[begin] == '#') {
            break;
        }
        size_t end = line.find_first_of(" \t\r", begin);
        if (end == std::string_view::npos) {
            end = line.size();
        }
        words.push_back(line.substr(begin, end - begin));
        i = end;
    }
    return words;
}

bool toNumber(std::string_view text, double& value) {
    // The plus sign is dropped here so that "+5" reads as 5.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    const char* end = text.data() + text.size();
    // The number has to fill the whole word, so "5s" fails. Infinity and NaN are turned away here
    // because a NaN would pass the callers' range checks: no comparison with it is true.
    return readNumber(text.data(), end, value) == end && std::isfinite(value);
}

} // namespace

Expected<std::vector<ScriptCommand>> ScriptParser::parse(std::string_view text) const {
    std::vector<ScriptCommand> parsed;
    int number = 0;
    size_t start = 0;
    // With "<=" an empty text, or one that ends in a newline, gives a last empty line, which adds
    // no command. When no newline is left, end is the text's size and start goes one past it,
    // which ends the loop.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        // Blank lines and comments are counted too, so the number matches what an editor shows.
        ++number;
        if (Outcome read = parseLine(text.substr(start, end - start), number, parsed); !read) {
            return Expected<std::vector<ScriptCommand>>::failure(read.getError());
        }
        start = end + 1;
    }
    return parsed;
}

Expected<std::vector<ScriptCommand>> ScriptParser::parseFile(const std::string& path) const {
    // Binary mode leaves the bytes as they are, so lines may end in "\r". wordsOf() treats that as
    // a blank, and "type" and "await" strip it themselves.
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return Expected<std::vector<ScriptCommand>>::failure("script: cannot read " + path);
    }
    std::ostringstream contents;
    contents << file.rdbuf();
    return parse(contents.str());
}

Outcome ScriptParser::parseLine(std::string_view line, int number,
                                std::vector<ScriptCommand>& commands) const {
    std::vector<std::string_view> words = wordsOf(line);
    if (words.empty()) {
        return succeeded();
    }
    std::string_view name = words[0];
    // The checks below say false and leave the reason here.
    std::string error;
    // Returns false so that a check can end in "return fail(...)" and be chained with "||". The
    // branch that called it then builds the Outcome from error.
    auto fail = [&](const std::string& why) {
        error = "script:" + std::to_string(number) + ": " + why;
        return false;
    };
    auto refuse = [&](const std::string& why) {
        fail(why);
        return Outcome::failure(error);
    };
    ScriptCommand command;
    command.line = number;
    auto expect = [&](size_t arguments, const char* usage) {
        // The command's own name is one of the words, hence the one more. Comments are already cut
        // off: "wait 2 # pause" has two words and passes as one argument.
        if (words.size() != arguments + 1) {
            return fail(std::string(name) + " takes " + usage);
        }
        return true;
    };
    auto seconds = [&](std::string_view word, double& value) {
        if (!toNumber(word, value) || value < 0) {
            return fail(std::string(name) + ": \"" + std::string(word) +
                        "\" is not a number of seconds");
        }
        return true;
    };
    auto point = [&](std::string_view x, std::string_view y, Point& value) {
        double px = 0;
        double py = 0;
        if (!toNumber(x, px) || !toNumber(y, py)) {
            return fail(std::string(name) + ": \"" + std::string(x) + " " + std::string(y) +
                        "\" is not a point");
        }
        // The edges belong to the area: with a width of 720, x = 720 passes and 720.5 does not.
        // The check is made on the doubles, before they are narrowed to float.
        if (px < 0 || py < 0 || px > area.width || py > area.height) {
            return fail(std::string(name) + ": " + std::string(x) + " " + std::string(y) +
                        " is outside the " + std::to_string(static_cast<int>(area.width)) + " x " +
                        std::to_string(static_cast<int>(area.height)) + " design area");
        }
        value = {static_cast<float>(px), static_cast<float>(py)};
        return true;
    };

    if (name == "wait") {
        command.kind = ScriptCommand::Kind::Wait;
        // The order matters here and in the branches below: expect() must pass before words[1] is
        // touched, as the word may not exist. The first check to fail is the one reported.
        if (!expect(1, "SECONDS") || !seconds(words[1], command.seconds)) {
            return Outcome::failure(error);
        }
    } else if (name == "await") {
        command.kind = ScriptCommand::Kind::Await;
        // The text may have several words, so this is a lower bound where the other commands have
        // an exact count. A text that begins with "#" leaves two words and is refused.
        if (words.size() < 3) {
            return refuse("await takes SECONDS TEXT");
        }
        if (!seconds(words[1], command.seconds)) {
            return Outcome::failure(error);
        }
        // The text starts one character after the seconds word, found by the distance of that
        // word's end from the start of the line. The third word guarantees that a separator stands
        // there. Further blanks belong to the text: two spaces after the seconds give a text with
        // one leading space.
        std::string_view rest =
            line.substr(static_cast<size_t>(words[1].data() + words[1].size() - line.data()) + 1);
        if (!rest.empty() && rest.back() == '\r') {
            rest.remove_suffix(1);
        }
        command.text = std::string(rest);
    } else if (name == "tap") {
        command.kind = ScriptCommand::Kind::Tap;
        if (!expect(2, "X Y") || !point(words[1], words[2], command.from)) {
            return Outcome::failure(error);
        }
        // A tap ends where it starts, so both points are set, as they are for a press.
        command.to = command.from;
    } else if (name == "press") {
        command.kind = ScriptCommand::Kind::Press;
        if (!expect(3, "X Y SECONDS") || !point(words[1], words[2], command.from) ||
            !seconds(words[3], command.seconds)) {
            return Outcome::failure(error);
        }
        command.to = command.from;
    } else if (name == "drag") {
        command.kind = ScriptCommand::Kind::Drag;
        if (!expect(5, "X1 Y1 X2 Y2 SECONDS") || !point(words[1], words[2], command.from) ||
            !point(words[3], words[4], command.to) || !seconds(words[5], command.seconds)) {
            return Outcome::failure(error);
        }
    } else if (name == "type") {
        command.kind = ScriptCommand::Kind::Type;
        // Only blanks can come before the command's name, so the first "type" in the line is the
        // name itself, even if the text contains the word again.
        std::string_view rest = line.substr(line.find("type") + 4);
        if (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) {
            rest.remove_prefix(1);
        }
        if (!rest.empty() && rest.back() == '\r') {
            rest.remove_suffix(1);
        }
        // Tested after the separator and "\r" are gone, so "type " is refused, while "type" and
        // two spaces types one space.
        if (rest.empty()) {
            return refuse("type takes the TEXT to type");
        }
        command.text = std::string(rest);
    } else if (name == "key") {
        if (words.size() == 2 && words[1] == "back") {
            command.kind = ScriptCommand::Kind::KeyBack;
        } else if (words.size() == 2 && words[1] == "return") {
            command.kind = ScriptCommand::Kind::KeyReturn;
        } else if (words.size() == 2 && words[1] == "escape") {
            command.kind = ScriptCommand::Kind::KeyEscape;
        } else if (words.size() == 2 && words[1] == "backspace") {
            command.kind = ScriptCommand::Kind::KeyBackspace;
        } else {
            return refuse("key takes \"back\", \"return\", \"escape\" or \"backspace\"");
        }
    } else if (name == "shot") {
        command.kind = ScriptCommand::Kind::Shot;
        if (!expect(1, "FILE")) {
            return Outcome::failure(error);
        }
        command.text = std::string(words[1]);
    } else if (name == "quit") {
        command.kind = ScriptCommand::Kind::Quit;
        if (!expect(0, "nothing")) {
            return Outcome::failure(error);
        }
    } else {
        return refuse("unknown command '" + std::string(name) + "'");
    }
    // Reached only when the checks have passed, so a bad line adds nothing to the list.
    commands.push_back(std::move(command));
    return succeeded();
}
