/*
 * Builds a small file system by running shell commands and records in problem why a step failed,
 * so a test can skip instead of failing. The constructor mounts either a tmpfs or an ext4 image
 * under root, and the destructor undoes only what was mounted.
 */
#include "LoopMount.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>

namespace {

bool run(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

} // namespace

LoopMount::LoopMount(Kind kind, size_t mebibytes) {
    // Set before the first return, so file() yields a path under the mount point even when nothing
    // gets mounted.
    root = dir.file("mnt");
    if (geteuid() != 0) {
        problem = "needs root to mount a file system of its own";
        return;
    }
    if (!run("mkdir -p '" + root + "'")) {
        problem = "cannot make a mount point";
        return;
    }
    std::string size = std::to_string(mebibytes);
    if (kind == Kind::kTmpfs) {
        mounted = run("mount -t tmpfs -o size=" + size + "m tmpfs '" + root + "'");
        if (!mounted) {
            problem = "cannot mount a tmpfs";
        }
        return;
    }
    std::string image = dir.file("disk.img");
    if (!run("truncate -s " + size + "M '" + image + "'") ||
        !run("mkfs.ext4 -q -F '" + image + "'")) {
        problem = "cannot make an ext4 image (mkfs.ext4, package e2fsprogs)";
        return;
    }
    mounted = run("mount -o loop '" + image + "' '" + root + "'");
    if (!mounted) {
        problem = "cannot mount a loop device (none free, or not allowed here)";
    }
}

LoopMount::~LoopMount() {
    if (mounted) {
        // Must come before the unmount: afterwards the path names the bare directory, and the
        // flagged files are out of reach.
        run("chattr -R -i '" + root + "'");
        run("umount -l '" + root + "'");
    }
}

bool LoopMount::setImmutable(const std::string& path, bool immutable) {
    return run(std::string("chattr ") + (immutable ? "+i" : "-i") + " '" + path + "'");
}
