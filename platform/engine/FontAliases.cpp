/*
 * Keeps a map from font names to file paths, filled from a tab-separated table and by setAlias(),
 * where a later entry replaces an earlier one of the same name. resolve() loads the default table
 * unless some table has been loaded already, then looks the name up through findFile(). A failed
 * load is tried again at the next resolve().
 */
#include "engine/FontAliases.h"

#include "engine/FileUtils.h"

FontAliases* FontAliases::getInstance() {
    static FontAliases* instance = new FontAliases();
    return instance;
}

void FontAliases::reset() {
    FontAliases* table = getInstance();
    table->aliases.clear();
    table->loaded = false;
}

bool FontAliases::loadFromFile(std::string_view tableName) {
    FileUtils* files = FileUtils::getInstance();
    std::string path = files->fullPathForFilename(tableName);
    std::string text;
    if (path.empty() || !FileUtils::readFile(path, text)) {
        return false;
    }
    // Keeps the trailing slash: "res/fonts/aliases.txt" gives "res/fonts/". Without any slash,
    // npos + 1 wraps to 0 and the folder is empty.
    std::string folder = path.substr(0, path.find_last_of('/') + 1);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string_view line = std::string_view(text).substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        size_t tab = line.find('\t');
        // A line that starts with a tab is kept: its empty name is the default font's entry.
        if (line.empty() || line.front() == '#' || tab == std::string_view::npos) {
            continue;
        }
        std::string_view file = line.substr(tab + 1);
        std::string resolved;
        if (!file.empty() && file.front() == '/') {
            resolved = file;
        } else if (FileUtils::isAcceptableName(file) &&
                   files->isFileExist(folder + std::string(file))) {
            resolved = folder + std::string(file);
        } else {
            resolved = files->fullPathForFilename(file);
        }
        // A relative path that matches no file leaves any earlier alias in place.
        if (!resolved.empty()) {
            aliases[std::string(line.substr(0, tab))] = resolved;
        }
    }
    loaded = true;
    return true;
}

void FontAliases::setAlias(std::string_view name, std::string path) {
    aliases[std::string(name)] = std::move(path);
}

std::string FontAliases::findFile(std::string_view name) const {
    auto it = aliases.find(name);
    if (it != aliases.end()) {
        return it->second;
    }
    return name.empty() ? std::string() : FileUtils::getInstance()->fullPathForFilename(name);
}

std::string FontAliases::resolve(std::string_view name) {
    if (!loaded) {
        loadFromFile(kDefaultTable);
    }
    std::string file = findFile(name);
    return file.empty() && !name.empty() ? findFile("") : file;
}
