/*
 * Stands in for a real renderer by storing each shape with its world rectangle in plain vectors.
 * Tests hand it to the director, step a frame and then read the vectors.
 */
#pragma once

#include "engine/Renderer.h"
#include "engine/TextLayout.h"

#include <string>
#include <vector>

// Keeps what it is asked to draw, mapped to the design area, so a test can
// check geometry without pixels.
class RecordingRenderer : public Renderer {
public:
    struct Quad {
        SpriteQuad quad;
        Rect world;
    };
    struct Text {
        std::vector<std::string> lines;
        Rect world;
    };

    // Starting empty means that after a step the lists describe that frame alone.
    void beginFrame(Size) override {
        quads.clear();
        rects.clear();
        texts.clear();
        clips.clear();
    }
    void endFrame() override {}
    void drawQuad(const Transform& toWorld, const SpriteQuad& quad) override {
        quads.push_back({quad, toWorld.applyToRect(quad.destination)});
    }
    void drawRect(const Transform& toWorld, const Rect& rect, Color4B) override {
        rects.push_back(toWorld.applyToRect(rect));
    }
    void drawText(const Transform& toWorld, const TextLayout& layout, Color4B) override {
        // The layout brings a size but no position, so its box is placed at the local origin
        // before mapping.
        Text text{{}, toWorld.applyToRect({{0, 0}, layout.size})};
        for (const TextLine& line : layout.lines) {
            text.lines.emplace_back(layout.lineText(line));
        }
        texts.push_back(text);
    }
    // This rectangle is already in world coordinates, and it does not trim the shapes recorded
    // after it.
    void pushClip(const Rect& worldRect) override { clips.push_back(worldRect); }
    void popClip() override {}

    std::vector<Quad> quads;
    std::vector<Rect> rects;
    std::vector<Text> texts;
    std::vector<Rect> clips;
};
