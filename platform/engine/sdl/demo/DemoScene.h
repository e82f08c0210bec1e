#pragma once

class Scene;

// A scene shaped like the board screen, from the generated sheets: a
// background, 25 letter tiles, 10 labels (the title among them), a row of 6
// buttons and 5 running actions (a turning, pulsing creature, a swaying
// title and two tiles that breathe). A press anywhere drags the last tile;
// the back key quits.
// Loads the sheets through FileUtils; null when they cannot be found.
class DemoScene {
public:
    static Scene* create();
    // The sprite sheets the scene needs.
    static bool loadSheets();
};
