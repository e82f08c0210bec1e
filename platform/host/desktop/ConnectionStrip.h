#pragma once

#include "engine/ColorLayer.h"

#include <string>

class Label;

// The band across the bottom of the screen that says the server cannot be
// reached: shown from a lost connection (or a first attempt that failed)
// until the socket opens again, while the connection retries by itself. The
// screens keep their buttons at the top, where it would cover them; it takes
// no touches, so the screen under it works as before.
class ConnectionStrip : public ColorLayer {
public:
    static constexpr float kHeight = 48;
    static constexpr const char* kText = "Offline \u2014 reconnecting\u2026";

    static ConnectionStrip* create();
    bool init() override;

    Label* getLabel() const { return label; }
    // Words that say why the connection is refused, shown instead of kText
    // until set empty again; the strip still says it keeps trying.
    void setTrouble(const std::string& trouble);

private:
    Label* label = nullptr;
};
