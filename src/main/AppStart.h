#pragma once

void startGlyphmoor(); // runs the first scene; the game registers its observers here
