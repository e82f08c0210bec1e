#pragma once

#include "base/Expected.h"

#include <memory>
#include <string>

class SdlOffscreen;

// Saves the running scene as a PNG, drawn again off screen with SDL's
// software renderer at the design area times `scale`.
//
// Without a window the capture keeps its picture for the whole run, so the
// engine lays out and loads everything for SDL from the start
// (keepForRun). Otherwise each save draws into a picture of its own and
// puts the window's backend back afterwards.
class FrameCapture {
public:
    explicit FrameCapture(float scale);
    ~FrameCapture();
    FrameCapture(const FrameCapture&) = delete;
    FrameCapture& operator=(const FrameCapture&) = delete;

    // Makes the picture now and keeps it as the engine's backend.
    Outcome keepForRun();
    Outcome save(const std::string& path);
    // Lets the kept picture go (the engine draws headless again); before SDL
    // shuts down.
    void release();

private:
    float scale;
    std::unique_ptr<SdlOffscreen> kept;
};
