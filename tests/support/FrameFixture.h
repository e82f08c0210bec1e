#pragma once

// Writes a small sprite sheet (a .plist frame list and a .png header) into a
// temporary folder and loads it into the sprite-frame cache, so screen tests
// can build sprites without the generated art.

#include <string>
#include <vector>

class FrameFixture {
public:
    // Every frame is `width` x `height`, stacked in one column.
    FrameFixture(const std::vector<std::string>& frameNames, int width = 148, int height = 171);
    ~FrameFixture();
    FrameFixture(const FrameFixture&) = delete;
    FrameFixture& operator=(const FrameFixture&) = delete;

    const std::string& getFolder() const { return folder; }

    // "gray_n_A.png" ... "red_p_Z.png": every tile picture.
    static std::vector<std::string> tileFrameNames();

private:
    std::string folder;
    std::vector<std::string> savedSearchPaths;
};
