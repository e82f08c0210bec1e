#pragma once

#include "engine/RefPtr.h"

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class SpriteFrame;
class Texture;

// Sprite frames by name, loaded from sprite sheets: an XML property list
// (.plist) naming each frame's rectangle in one texture. Files are found
// through FileUtils; textures are made by the director's texture loader.
class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();

    // Adds every frame of the sheet. The texture is the one the sheet's
    // metadata names (or the sheet's own name with .png), looked up next to
    // the sheet first. False, adding nothing, when either file is missing or
    // the sheet is malformed (a frame outside its texture included); loading
    // a sheet again is harmless. A missing file is also reported as a
    // "missing file" popup (FileUtils).
    bool addSpriteFramesWithFile(std::string_view plistName);
    // The reason the last failed load failed.
    const std::string& getLastError() const { return lastError; }
    void addSpriteFrame(SpriteFrame* frame, std::string_view name);
    // Null when there is no such frame.
    SpriteFrame* getSpriteFrameByName(std::string_view name) const;
    size_t getSpriteFrameCount() const { return frames.size(); }
    // Each texture the frames are cut from, once.
    std::vector<Texture*> getTextures() const;
    // Forgets every frame and sheet.
    static void removeSpriteFrames();

private:
    bool fail(std::string message);

    std::map<std::string, RefPtr<SpriteFrame>, std::less<>> frames;
    std::set<std::string, std::less<>> loadedSheets;
    std::string lastError;
};
