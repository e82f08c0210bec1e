#pragma once

#include <cstdint>

// Told of presses and long presses on the rows of the match list.
class GameViewCellDelegate {
public:
    virtual ~GameViewCellDelegate() = default;
    virtual void didPressWithIndex(uint32_t index) = 0;
    // Called at every small move after the first second of a held touch.
    virtual void didLongPressWithIndex(uint32_t index) = 0;
};
