// The project the whole-program tests play: a new project in the current folder, shown in
// a window without music (the test programs have no music player module beside them),
// every title entry on, replay keys on, and world 1 of the challenge: a floor and the
// player, who walks while the right key is held.
#pragma once

constexpr const char* kFixtureStage = "data\\stg4\\c01-1.stg4_691";

// True when the project was written.
bool MakeFixtureProject();
// The settings files of a test play beside a project in the current folder: a 32-bit
// window and player options without music. True when they were written.
bool WriteTestSettings();
