#pragma once

// A small file system of its own for one test, mounted as root: an ext4
// image on a loop device (which takes the immutable flag) or a tmpfs of a
// given size (for a full disk). Tests skip when it cannot be had.

#include "TempDir.h"

#include <cstddef>
#include <string>

class LoopMount {
public:
    enum class Kind { kExt4, kTmpfs };

    LoopMount(Kind kind, size_t mebibytes);
    ~LoopMount();
    LoopMount(const LoopMount&) = delete;
    LoopMount& operator=(const LoopMount&) = delete;

    // Empty once mounted; else why not, for GTEST_SKIP.
    const std::string& getProblem() const { return problem; }
    std::string file(const std::string& name) const { return root + "/" + name; }

    // chattr +i / -i; false when it did not take.
    static bool setImmutable(const std::string& path, bool immutable);

private:
    TempDir dir;
    std::string root;
    std::string problem;
    bool mounted = false;
};
