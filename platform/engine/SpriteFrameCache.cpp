/*
 * Loads sprite sheets from XML property lists and keeps their frames in a map by name. A load
 * finds the sheet and its texture, checks every frame into a temporary list, and only then copies
 * that list into the shared map. A failure on the way records its reason through fail() and leaves
 * the map as it was. The names of loaded sheets are remembered, so a repeated request returns
 * early, and clearing the cache forgets them along with the frames.
 */
#include "engine/SpriteFrameCache.h"

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/ReadNumber.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture.h"
#include "engine/TextureLoader.h"

#include <pugixml.hpp>

#include <charconv>
#include <cstring>
#include <vector>

namespace {

// The value element that follows <key>name</key> in a property-list dict.
pugi::xml_node dictValue(pugi::xml_node dict, std::string_view name) {
    // A plist dict is a flat run of key, value, key, value, so the value is whatever node follows
    // the matching key. This works because pugixml by default drops comments and whitespace
    // between elements.
    for (pugi::xml_node key = dict.child("key"); key; key = key.next_sibling("key")) {
        if (name == key.text().get()) {
            return key.next_sibling();
        }
    }
    // An empty node can be queried like any other, so callers may chain calls on a missing value
    // and get empty text or an empty name.
    return {};
}

// Sheets may spell the same entry in two ways; the first name wins when both are present.
pugi::xml_node firstValue(pugi::xml_node dict, const char* name, const char* other) {
    pugi::xml_node value = dictValue(dict, name);
    return value ? value : dictValue(dict, other);
}

// "{{x,y},{w,h}}", "{w,h}" and "{x,y}": the numbers in order, which must be
// exactly `count`.
bool parseNumbers(std::string_view text, float* out, size_t count) {
    // For "{{2,3},{40,50}}" and a count of 4, out receives 2, 3, 40, 50. Braces, commas and spaces
    // are only skipped, so their nesting is not checked. After a false return, out may be partly
    // written.
    size_t found = 0;
    size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (c == '{' || c == '}' || c == ',' || c == ' ') {
            ++i;
            continue;
        }
        // Checked before storing, so a surplus number can't be written past the end of out.
        if (found == count) {
            return false;
        }
        float value = 0;
        const char* end = readNumber(text.data() + i, text.data() + text.size(), value);
        if (!end || end == text.data() + i) {
            return false;
        }
        out[found++] = value;
        i = static_cast<size_t>(end - text.data());
    }
    return found == count;
}

// Keeps the trailing slash: "ui/menu.plist" gives "ui/", and a name without a slash gives an empty
// string. The result can therefore be put straight in front of another file name.
std::string folderOf(std::string_view name) {
    size_t slash = name.find_last_of('/');
    return slash == std::string_view::npos ? std::string() : std::string(name.substr(0, slash + 1));
}

} // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    // Created on first use and never deleted, so the frames it holds aren't released by static
    // destruction at exit.
    static SpriteFrameCache* instance = new SpriteFrameCache();
    return instance;
}

// Returns false so that a failing step can record its reason and leave in one statement.
bool SpriteFrameCache::fail(std::string message) {
    lastError = std::move(message);
    return false;
}

bool SpriteFrameCache::addSpriteFramesWithFile(std::string_view plistName) {
    // Sheets are remembered by the name passed in, not by the resolved path.
    if (loadedSheets.count(plistName)) {
        return true;
    }
    FileUtils* files = FileUtils::getInstance();
    std::string plistPath = files->fullPathForFilename(plistName);
    if (plistPath.empty()) {
        files->reportMissingFile(plistName);
        return fail("sprite sheet not found: " + std::string(plistName));
    }
    pugi::xml_document document;
    pugi::xml_parse_result parsed = document.load_file(plistPath.c_str());
    pugi::xml_node root = document.child("plist").child("dict");
    pugi::xml_node frameDict = dictValue(root, "frames");
    // A sheet whose "frames" entry is missing ends here as well, because an empty node's name is
    // an empty string rather than null.
    if (!parsed || !root || std::strcmp(frameDict.name(), "dict") != 0) {
        return fail("not a sprite sheet: " + plistPath);
    }

    std::string textureName;
    if (pugi::xml_node metadata = dictValue(root, "metadata")) {
        textureName = firstValue(metadata, "textureFileName", "realTextureFileName").text().get();
    }
    if (textureName.empty()) {
        // The sheet's own file name with .png; its folder is added below.
        std::string_view base = plistName.substr(folderOf(plistName).size());
        // "ui/menu.plist" has the base "menu.plist" and yields "menu.png"; a base without a dot
        // just gets .png added.
        textureName = std::string(base.substr(0, base.find_last_of('.'))) + ".png";
    }
    std::string texturePath = files->fullPathForFilename(folderOf(plistName) + textureName);
    if (texturePath.empty()) {
        // Second try: the texture name as written, without the sheet's folder.
        texturePath = files->fullPathForFilename(textureName);
    }
    if (texturePath.empty()) {
        files->reportMissingFile(textureName);
        return fail("texture not found: " + textureName);
    }
    RefPtr<Texture> texture(Director::getInstance()->getTextureLoader()->loadTexture(texturePath));
    if (!texture) {
        return fail("texture unreadable: " + texturePath);
    }
    Size textureSize = texture->getPixelSize();

    // Frames wait here until the whole sheet has been checked, so an error in a late frame can't
    // leave earlier ones in the cache.
    std::vector<std::pair<std::string, RefPtr<SpriteFrame>>> parsedFrames;
    for (pugi::xml_node key = frameDict.child("key"); key; key = key.next_sibling("key")) {
        std::string name = key.text().get();
        pugi::xml_node dict = key.next_sibling();
        // Offset and source size are optional and stay 0 when absent; SpriteFrame takes a source
        // size of 0 as the rectangle's own size.
        float rect[4], offset[2] = {0, 0}, source[2] = {0, 0};
        pugi::xml_node rectNode = firstValue(dict, "frame", "textureRect");
        if (std::strcmp(dict.name(), "dict") != 0 ||
            !parseNumbers(rectNode.text().get(), rect, 4)) {
            return fail("bad frame rectangle for " + name + " in " + plistPath);
        }
        // Property lists write booleans as empty <true/> or <false/> elements, so the element's
        // name is compared, not its text. A missing entry counts as not turned.
        bool rotated =
            std::strcmp(firstValue(dict, "rotated", "textureRotated").name(), "true") == 0;
        pugi::xml_node offsetNode = firstValue(dict, "offset", "spriteOffset");
        pugi::xml_node sourceNode = firstValue(dict, "sourceSize", "spriteSourceSize");
        if ((offsetNode && !parseNumbers(offsetNode.text().get(), offset, 2)) ||
            (sourceNode && !parseNumbers(sourceNode.text().get(), source, 2))) {
            return fail("bad frame offset or size for " + name + " in " + plistPath);
        }
        // A turned picture occupies its sides swapped in the texture.
        float usedWidth = rotated ? rect[3] : rect[2];
        float usedHeight = rotated ? rect[2] : rect[3];
        // A turned 30 by 50 picture at (10,20) covers 50 by 30 texels, so the texture must be at
        // least 60 wide and 50 high. Ending exactly on the edge is allowed.
        if (rect[0] < 0 || rect[1] < 0 || rect[2] < 0 || rect[3] < 0 ||
            rect[0] + usedWidth > textureSize.width || rect[1] + usedHeight > textureSize.height) {
            return fail("frame " + name + " lies outside its texture in " + plistPath);
        }
        SpriteFrame* frame =
            SpriteFrame::create(texture, {{rect[0], rect[1]}, {rect[2], rect[3]}}, rotated,
                                {offset[0], offset[1]}, {source[0], source[1]});
        parsedFrames.emplace_back(std::move(name), frame);
    }
    // Nothing can be refused from here on. A name already in the cache now refers to the new
    // frame.
    for (auto& [name, frame] : parsedFrames) {
        frames[name] = frame;
    }
    loadedSheets.emplace(plistName);
    lastError.clear();
    return true;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, std::string_view name) {
    // A null frame is ignored, so the map never gains a null entry here; getTextures() relies on
    // that when it dereferences each frame.
    if (frame) {
        auto it = frames.find(name);
        if (it == frames.end()) {
            frames.emplace(std::string(name), frame);
        } else {
            it->second = frame;
        }
    }
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(std::string_view name) const {
    auto it = frames.find(name);
    // The cache keeps its own reference; a caller that needs the frame after it is replaced or
    // removed must hold one too.
    return it == frames.end() ? nullptr : it->second.get();
}

std::vector<Texture*> SpriteFrameCache::getTextures() const {
    std::vector<Texture*> textures;
    std::set<const Texture*> seen;
    for (const auto& [name, frame] : frames) {
        Texture* texture = frame->getTexture();
        // insert() reports true only the first time a texture is seen, so frames sharing a sheet
        // add it once. The order follows the frame names.
        if (texture && seen.insert(texture).second) {
            textures.push_back(texture);
        }
    }
    return textures;
}

void SpriteFrameCache::removeSpriteFrames() {
    // Frames and sheet names must be cleared together: a name left in loadedSheets would make the
    // next load return true without adding its frames.
    SpriteFrameCache* cache = getInstance();
    cache->frames.clear();
    cache->loadedSheets.clear();
    cache->lastError.clear();
}
