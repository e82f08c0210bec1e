// The game's characters: the creature's two walking poses, the avatars that
// turn over while a match is being searched, and the player's face on the
// nickname card.

#include "ArtCatalog.h"
#include "Creature.h"
#include "Critter.h"
#include "Palette.h"

namespace {

// Fits the creature's fixed box to the canvas. Width and height scale separately, so a canvas of
// other proportions stretches it. The scale stays on the context after the call.
void drawCreatureOpen(cairo_t* cr, const FrameCanvas& canvas) {
    cairo_scale(cr, canvas.width / 183.0, canvas.height / 192.0);
    drawCreature(cr, true);
}

// Must scale exactly as the open pose does, or the creature would jump in size as the two frames
// alternate.
void drawCreatureChomp(cairo_t* cr, const FrameCanvas& canvas) {
    cairo_scale(cr, canvas.width / 183.0, canvas.height / 192.0);
    drawCreature(cr, false);
}

// The search shows a new face every 0.2 s; each differs in colour and look.
const CritterLook kSearchFaces[] = {
    {kOwnBlue, CritterEyes::Round, CritterMouth::Smile, true, false},
    {kOppOrange, CritterEyes::Happy, CritterMouth::Grin, false, true},
    {kGreen, CritterEyes::Wide, CritterMouth::Open, false, false},
    {kOppRed, CritterEyes::Wink, CritterMouth::Grin, true, false},
    {kPurple, CritterEyes::Round, CritterMouth::Small, false, true},
    {kOwnSky, CritterEyes::Happy, CritterMouth::Smile, true, false},
    {kYellow, CritterEyes::Wide, CritterMouth::Grin, false, false},
    {kTeal, CritterEyes::Wink, CritterMouth::Smile, false, true},
};

// A FrameDrawer has no parameter for a face number, so the number is a template argument and each
// face becomes a function of its own. Index must stay within the table, 0 to 7.
template <int Index> void drawSearchFace(cairo_t* cr, const FrameCanvas& canvas) {
    // At a width of 119 the head starts at 66 - 44 = 22. The space above is for the antenna, whose
    // bobble rises 1.42 radii over the centre, to about 3.5.
    const double s = canvas.width / 119.0;
    drawCritter(cr, canvas.width / 2.0, 66 * s, 44 * s, kSearchFaces[Index]);
}

// The resting avatar before the search: nobody yet.
void drawUnknownFace(cairo_t* cr, const FrameCanvas& canvas) {
    // With no antenna to fit in, this head is larger and sits higher than the search faces, from
    // 14 to 110 at a width of 119.
    const double s = canvas.width / 119.0;
    const double cx = canvas.width / 2.0;
    const double cy = 62 * s;
    const double r = 48 * s;
    auto head = [=](cairo_t* c) { circlePath(c, cx, cy, r); };
    paintShadow(cr, head, 0, 3 * s, 7, 0.25);
    fillGradient(cr, head, cy - r, rgb(200, 198, 195), cy + r, rgb(170, 168, 165));
    // The darker mark is drawn first and slightly lower, so it shows as an edge under the white
    // one.
    drawCenteredText(cr, canvas.display, 64 * s, "?", cx, cy + 2 * s, darker(kInkMuted, 0.25), 0.35,
                     4 * s);
    drawCenteredText(cr, canvas.display, 64 * s, "?", cx, cy, kWhite, 1.0, 4 * s);
}

void drawUserIcon(cairo_t* cr, const FrameCanvas& canvas) {
    const double cx = canvas.width / 2.0;
    // Ears rise just past the top of the head, to 1.02 radii, so this face can fill more of the
    // canvas than one with an antenna.
    const double r = canvas.width * 0.42;
    drawCritter(cr, cx, canvas.height / 2.0 - 1, r,
                {kOwnBlue, CritterEyes::Happy, CritterMouth::Grin, true, false});
}

} // namespace

// The number in a head frame's name matches its row in kSearchFaces; a mismatch would still
// compile. head_8 lies past the table and has its own drawer.
void addCharacterArt(std::vector<ArtEntry>& catalog) {
    catalog.insert(catalog.end(), {
                                      {"eat_animation_1.png", drawCreatureOpen},
                                      {"eat_animation_2.png", drawCreatureChomp},
                                      {"head_0.png", drawSearchFace<0>},
                                      {"head_1.png", drawSearchFace<1>},
                                      {"head_2.png", drawSearchFace<2>},
                                      {"head_3.png", drawSearchFace<3>},
                                      {"head_4.png", drawSearchFace<4>},
                                      {"head_5.png", drawSearchFace<5>},
                                      {"head_6.png", drawSearchFace<6>},
                                      {"head_7.png", drawSearchFace<7>},
                                      {"head_8.png", drawUnknownFace},
                                      {"user_icon.png", drawUserIcon},
                                  });
}
