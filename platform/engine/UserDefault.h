#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

// The key → text settings store, kept in one file in the user's data
// folder. Writes stay in memory until flush(), which replaces the file
// atomically: a crash at any moment leaves either the old or the new file,
// never a half-written one.
class UserDefault {
public:
    static UserDefault* getInstance();
    // $XDG_DATA_HOME/`folder`/UserDefault.xml, or the same under
    // ~/.local/share when XDG_DATA_HOME is unset or not absolute; the
    // application names its folder.
    static std::string defaultFilePath(std::string_view folder);

    // There is no store until the application names its file: until then
    // nothing is read and flush() fails.
    //
    // Switches to the store in `path`, loading it; nothing of the previous
    // store is kept. A file that cannot be parsed is moved aside to
    // `path` + ".unreadable" (so the next flush cannot destroy it) and the
    // store starts empty; getLoadError() says why, as it does for a path
    // that is not a regular file (which is left alone).
    void setFilePath(std::string path);
    const std::string& getFilePath() const { return filePath; }
    const std::string& getLoadError() const { return loadError; }

    std::string getStringForKey(std::string_view key, std::string_view defaultValue = {}) const;
    void setStringForKey(std::string_view key, std::string_view value);
    void removeKey(std::string_view key);

    // Writes a temporary file next to the store, syncs it, renames it over
    // the store and syncs the folder. False on any failure; the old file is
    // then left as it was.
    bool flush();

    // Runs after every flush that wrote the file (the browser then saves
    // its storage).
    void setFlushedHook(std::function<void()> hook) { flushed = std::move(hook); }

    // For tests: runs once the temporary file is complete, just before the
    // rename, with its path.
    void setBeforeRenameHook(std::function<void(const std::string& temporaryPath)> hook);

private:
    UserDefault();
    void load();

    std::string filePath;
    std::string loadError;
    std::map<std::string, std::string, std::less<>> values;
    std::function<void(const std::string&)> beforeRename;
    std::function<void()> flushed;
};
