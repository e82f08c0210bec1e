#pragma once

// The round, friendly faces of the game: the players' icons, the avatars of
// the match search and the nickname card all use them.

#include "Paint.h"

enum class CritterEyes { Round, Happy, Sleepy, Wink, Wide };
enum class CritterMouth { Smile, Grin, Open, Small, Flat };

struct CritterLook {
    Rgb body;
    CritterEyes eyes = CritterEyes::Round;
    CritterMouth mouth = CritterMouth::Smile;
    bool ears = false;    // two round ears on top
    bool antenna = false; // one bobble on a stalk
    bool cheeks = true;   // rosy cheeks
};

// A face of radius r centred on (cx, cy), with its own shadow.
void drawCritter(cairo_t* cr, double cx, double cy, double r, const CritterLook& look);
