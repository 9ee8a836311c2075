// The pages of the command kinds, registered for their kinds in one call at start-up (the
// command dialog's registration makes it): each group of pages registers its own.
#pragma once

// Registers every command page there is.
void RegisterCommandPages();

// The groups: wait and movement (kinds 1-8), direction, jump and sword (9, 10, 12), shot
// (11), summons (13-15), flow control, stage clear, game wait, message, warp and target
// (16-21), statuses and items (22-24), graphics, animations and effects (25-30), pictures,
// screen colour, background, sound, music and code (31-36).
void RegisterMovePages();
void RegisterActionPages();
void RegisterShotPage();
void RegisterSummonPages();
void RegisterFlowControlPages();
void RegisterStatusPages();
void RegisterEffectPages();
void RegisterMediaPages();
