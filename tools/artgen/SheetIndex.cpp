/*
 * Converts a sheet's index between SheetIndex and a property list in XML. writeSheetPlist builds
 * the text directly, with points and rectangles as integers in braces, and readSheetPlist loads
 * such a file with pugixml and takes those strings apart again. Both sides must agree on the key
 * names and on the brace form, so a change to one needs the same change in the other.
 */
#include "SheetIndex.h"

#include <pugixml.hpp>

#include <cstdlib>
#include <sstream>

namespace {

std::string escapeXml(std::string_view text) {
    std::string out;
    // Going through the input once, character by character, keeps the ampersands of the inserted
    // entities from being escaped again.
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// pointText(3, 4) gives "{3,4}"; the writer wraps two of these in another pair of braces to make a
// rectangle.
std::string pointText(int a, int b) {
    std::string text(1, '{');
    text.append(std::to_string(a)).append(1, ',').append(std::to_string(b)).append(1, '}');
    return text;
}

// "{{x,y},{w,h}}", "{w,h}" and "{x,y}" are all lists of integers in braces.
bool parseInts(const char* text, int* values, int count) {
    // Braces, commas and spaces are skipped without checking how they nest, so "{{2,3},{40,50}}"
    // simply yields 2, 3, 40, 50. Reading stops at the wanted count, and text after that is not
    // looked at.
    int found = 0;
    const char* p = text;
    while (*p != '\0' && found < count) {
        if (*p == '-' || (*p >= '0' && *p <= '9')) {
            char* end = nullptr;
            values[found++] = static_cast<int>(std::strtol(p, &end, 10));
            p = end;
        } else if (*p == '{' || *p == '}' || *p == ',' || *p == ' ') {
            ++p;
        } else {
            return false;
        }
    }
    // Too few numbers is a failure, which also covers the empty text of a missing element.
    return found == count;
}

// A property-list <dict> as key -> value element pairs.
pugi::xml_node valueForKey(pugi::xml_node dict, std::string_view key) {
    // Looks at direct children only, so keys inside nested dictionaries do not match. The value is
    // whatever element follows the key; an unknown key gives a null node, which pugixml lets
    // callers query as if it were empty.
    for (pugi::xml_node node = dict.child("key"); node; node = node.next_sibling("key")) {
        if (key == node.text().get()) {
            return node.next_sibling();
        }
    }
    return {};
}

} // namespace

// The match is exact and the first one wins. The pointer leads into frames, so it holds only while
// that element stays in place.
const SheetFrame* SheetIndex::findFrame(std::string_view name) const {
    for (const SheetFrame& frame : frames) {
        if (frame.name == name) {
            return &frame;
        }
    }
    return nullptr;
}

std::string writeSheetPlist(const SheetIndex& sheet) {
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<plist version=\"1.0\">\n<dict>\n<key>frames</key>\n<dict>\n";
    for (const SheetFrame& f : sheet.frames) {
        // The reader insists on all four keys written here for each frame.
        out << "<key>" << escapeXml(f.name) << "</key>\n<dict>"
            << "<key>frame</key><string>{" << pointText(f.x, f.y) << ","
            << pointText(f.width, f.height) << "}</string>"
            << "<key>offset</key><string>" << pointText(f.offsetX, f.offsetY) << "</string>"
            << "<key>rotated</key>" << (f.rotated ? "<true/>" : "<false/>")
            << "<key>sourceSize</key><string>" << pointText(f.sourceWidth, f.sourceHeight)
            << "</string></dict>\n";
    }
    out << "</dict>\n<key>metadata</key>\n<dict>"
        << "<key>format</key><integer>" << sheet.format << "</integer>"
        << "<key>textureFileName</key><string>" << escapeXml(sheet.textureFileName) << "</string>"
        << "<key>size</key><string>" << pointText(sheet.width, sheet.height) << "</string>"
        << "</dict>\n</dict>\n</plist>\n";
    return out.str();
}

bool readSheetPlist(const std::string& path, SheetIndex& sheet, std::string& error) {
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_file(path.c_str());
    if (!parsed) {
        error = path + ": " + parsed.description();
        return false;
    }
    const pugi::xml_node root = doc.child("plist").child("dict");
    const pugi::xml_node frames = valueForKey(root, "frames");
    const pugi::xml_node metadata = valueForKey(root, "metadata");
    // A null node has an empty name, so this catches a missing dictionary as well as a value of
    // the wrong kind.
    if (std::string_view(frames.name()) != "dict" || std::string_view(metadata.name()) != "dict") {
        error = path + ": no frames or metadata dictionary";
        return false;
    }
    // Until here a failure leaves the caller's sheet untouched; later ones leave it partly filled.
    sheet = SheetIndex{};
    // A missing format reads as -1 and does not fail the load, whereas a missing size does.
    sheet.format = valueForKey(metadata, "format").text().as_int(-1);
    sheet.textureFileName = valueForKey(metadata, "textureFileName").text().get();
    int size[2] = {0, 0};
    if (!parseInts(valueForKey(metadata, "size").text().get(), size, 2)) {
        error = path + ": bad metadata size";
        return false;
    }
    sheet.width = size[0];
    sheet.height = size[1];
    for (pugi::xml_node key = frames.child("key"); key; key = key.next_sibling("key")) {
        const pugi::xml_node dict = key.next_sibling();
        SheetFrame f;
        f.name = key.text().get();
        int rect[4];
        int offset[2];
        int source[2];
        // The value is the element itself, <true/> or <false/>, so it is read from the name and
        // not from the text.
        const pugi::xml_node rotated = valueForKey(dict, "rotated");
        // The arrays start out unset; any failed parse leaves the function before they are used.
        if (std::string_view(dict.name()) != "dict" ||
            !parseInts(valueForKey(dict, "frame").text().get(), rect, 4) ||
            !parseInts(valueForKey(dict, "offset").text().get(), offset, 2) ||
            !parseInts(valueForKey(dict, "sourceSize").text().get(), source, 2) || !rotated) {
            error = path + ": bad entry for frame " + f.name;
            return false;
        }
        f.x = rect[0];
        f.y = rect[1];
        f.width = rect[2];
        f.height = rect[3];
        f.rotated = std::string_view(rotated.name()) == "true";
        f.offsetX = offset[0];
        f.offsetY = offset[1];
        f.sourceWidth = source[0];
        f.sourceHeight = source[1];
        sheet.frames.push_back(std::move(f));
    }
    return true;
}
