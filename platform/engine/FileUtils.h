#pragma once

#include <string>
#include <string_view>
#include <vector>

// Resource files: names relative to a list of search paths, first match
// wins. Names are for shipped resources only, so absolute names and ".."
// components are refused and never leave the search paths.
class FileUtils {
public:
    static FileUtils* getInstance();
    // Back to the start-up state: no search paths (the application gives
    // them), popups on and none recorded; for tests.
    static void reset();

    void setSearchPaths(std::vector<std::string> paths);
    void addSearchPath(std::string path);
    // Adds the folder the environment variable `variable` names, or
    // `fallback` while it is unset; a variable set empty adds nothing.
    void addSearchPathFromEnvironment(const char* variable, std::string fallback);
    const std::vector<std::string>& getSearchPaths() const { return searchPaths; }

    // Full path of the first regular file called `name` in the search paths;
    // empty if there is none or the name is refused.
    std::string fullPathForFilename(std::string_view name) const;
    bool isFileExist(std::string_view fullPath) const;
    // Whole file as bytes; empty if missing. A miss is recorded as a
    // "missing file" popup while the popup switch is on.
    std::string getStringFromFile(std::string_view name) const;
    // Reads a regular file by full path into `contents`, reusing its storage;
    // false if it cannot be read, and then `contents` is left empty.
    static bool readFile(const std::string& fullPath, std::string& contents);
    // Resolves and reads in one step: the first regular file called `name`
    // in the search paths, each candidate opened once (no separate existence
    // check). False, with `contents` empty, when there is none; nothing is
    // recorded as a popup.
    bool readFileNamed(std::string_view name, std::string& contents) const;

    // Whether `name` may be looked up at all: relative, no "..", no NUL.
    static bool isAcceptableName(std::string_view name);

    void setPopupNotify(bool on) { popupNotify = on; }
    bool isPopupNotify() const { return popupNotify; }
    // Records a "missing file" popup for `name` if the switch is on; for
    // loaders that find their files themselves.
    void reportMissingFile(std::string_view name) const;
    // One entry per miss while popups were on: the name that was asked for.
    // The headless build only records them; a windowed backend may show them.
    const std::vector<std::string>& getMissingFilePopups() const { return missingFilePopups; }

private:
    FileUtils();

    std::vector<std::string> searchPaths;
    bool popupNotify = true;
    mutable std::vector<std::string> missingFilePopups;
};
