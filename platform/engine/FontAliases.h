#pragma once

#include <map>
#include <string>
#include <string_view>

// The names the game asks fonts by ("androgynetb.ttf", "Museo Sans
// Rounded", "" for the default) mapped to font files shipped with the
// resources. The table is the resource "fonts/aliases.txt": one
// "name<TAB>path" per line, a path relative to the table's folder or to the
// search paths; it is read on first use.
class FontAliases {
public:
    static FontAliases* getInstance();
    // Forgets every alias and reads the table again on next use; for tests.
    static void reset();

    // False when the table cannot be found.
    bool loadFromFile(std::string_view tableName);
    void setAlias(std::string_view name, std::string path);

    // The font file for `name`: its alias; else `name` itself when it is a
    // resource; else the default font's file; else empty (the backend's
    // built-in font).
    std::string resolve(std::string_view name);

    static constexpr std::string_view kDefaultTable = "fonts/aliases.txt";

private:
    std::string findFile(std::string_view name) const;

    std::map<std::string, std::string, std::less<>> aliases;
    bool loaded = false;
};
