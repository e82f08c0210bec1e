# The font files the game ships, from Debian's font packages. Included by the
# fonts step, which copies them into the resources, and by the art step, which
# draws its lettering with the same files.
find_file(GLYPHMOOR_DISPLAY_FONT Comfortaa-Bold.ttf
    PATHS /usr/share/fonts/truetype/comfortaa NO_DEFAULT_PATH REQUIRED
    DOC "Rounded display face, shown as androgynetb.ttf")
find_file(GLYPHMOOR_INPUT_FONT Quicksand-Bold.ttf
    PATHS /usr/share/fonts/truetype/quicksand NO_DEFAULT_PATH REQUIRED
    DOC "Rounded text face, shown as Museo Sans Rounded")
find_file(GLYPHMOOR_DEFAULT_FONT DejaVuSans.ttf
    PATHS /usr/share/fonts/truetype/dejavu NO_DEFAULT_PATH REQUIRED
    DOC "Default face, shown for the empty font name")
