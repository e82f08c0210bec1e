#pragma once

#include "engine/Geometry.h"
#include "engine/Ref.h"

#include <memory>
#include <string>

// A picture the backend can draw: its size in pixels and the backend's own
// object for it. The headless backend has no pixels, only the size.
class Texture : public Ref {
public:
    // The backend's side of a texture; destroyed with it.
    class Handle {
    public:
        virtual ~Handle() = default;
    };

    static Texture* create(Size pixelSize, std::string path = {},
                           std::unique_ptr<Handle> handle = nullptr);
    bool init(Size pixelSize, std::string path, std::unique_ptr<Handle> handle);

    Size getPixelSize() const { return pixelSize; }
    // The file it was loaded from, if any.
    const std::string& getPath() const { return path; }
    Handle* getHandle() const { return handle.get(); }

private:
    Size pixelSize;
    std::string path;
    std::unique_ptr<Handle> handle;
};
