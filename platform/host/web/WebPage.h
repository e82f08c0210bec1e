#pragma once

#include "host/desktop/DesktopOptions.h"

struct SDL_Window;

// The client's place in its web page (index.html): the data folder kept in
// the browser's storage, the window fitted to the page, the browser's Back,
// and text typed through the page's hidden text field so that a phone shows
// its keyboard.

// The client's options in a page, which has no command line: the server the
// page came from, the data folder it mounts on IndexedDB (/data), and the self-player's name when a
// script run before the page asked for it (the page's own tests).
DesktopOptions readPageOptions();
// The data folder is saved after every write the settings store makes.
void keepSettingsInBrowser();
// Saves the data folder to the browser's storage now, in the background.
void saveBrowserStorage();
// Letterboxes `window` in the page at the design area's shape, sharp on
// high-density screens, and again whenever the page is resized; takes the
// browser's Back as the back key and connects the hidden text field to the
// engine's keyboard.
void fitWindowToPage(SDL_Window* window);
// What ending the program means in a page: going back to the page before
// it, when there is one.
void leavePage();
