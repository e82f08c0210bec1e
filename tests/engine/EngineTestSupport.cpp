/*
 * Writes a temporary folder's test files byte for byte, first making the subfolders they need.
 */
#include "EngineTestSupport.h"

#include <fstream>

void TemporaryFolder::write(const std::string& name, const std::string& contents) const {
    std::filesystem::path target = file(name);
    std::filesystem::create_directories(target.parent_path());
    std::ofstream(target, std::ios::binary) << contents;
}
