/*
 * Takes ownership of the backend handle along with size and path; a negative width or height fails
 * init, while zero is accepted.
 */
#include "engine/Texture.h"

Texture* Texture::create(Size pixelSize, std::string path, std::unique_ptr<Handle> handle) {
    return createAutoreleased<Texture>(pixelSize, std::move(path), std::move(handle));
}

bool Texture::init(Size size, std::string file, std::unique_ptr<Handle> backendHandle) {
    pixelSize = size;
    path = std::move(file);
    handle = std::move(backendHandle);
    return size.width >= 0 && size.height >= 0;
}
