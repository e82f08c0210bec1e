#pragma once

// The one palette of the game's pictures. The first group are the colours the
// screens themselves use (background, text, score colours), so the pictures
// sit well beside them; the tile colours below are built around the two score
// colours, blue for the local player and red for the opponent.

#include "Paint.h"

inline constexpr Rgb kBackground = rgb(224, 224, 224);
inline constexpr Rgb kInk = rgb(48, 35, 37);
inline constexpr Rgb kInkSoft = rgb(88, 88, 87);
inline constexpr Rgb kInkMuted = rgb(133, 133, 133);
inline constexpr Rgb kWhite = rgb(255, 255, 255);

inline constexpr Rgb kOwnBlue = rgb(44, 159, 219);
inline constexpr Rgb kOwnSky = rgb(124, 201, 242);
inline constexpr Rgb kOppRed = rgb(233, 59, 74);
inline constexpr Rgb kOppOrange = rgb(248, 156, 62);
inline constexpr Rgb kGreen = rgb(117, 185, 70);

inline constexpr Rgb kNeutralFace = rgb(250, 249, 246);
inline constexpr Rgb kNeutralEdge = rgb(196, 193, 188);
inline constexpr Rgb kNeutralInk = rgb(84, 80, 78);

inline constexpr Rgb kPurple = rgb(150, 118, 206);
inline constexpr Rgb kYellow = rgb(250, 196, 58);
inline constexpr Rgb kTeal = rgb(38, 180, 166);
inline constexpr Rgb kCard = rgb(255, 255, 255);
inline constexpr Rgb kCardLine = rgb(214, 212, 208);
