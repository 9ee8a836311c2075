// Handing an item to the player: shared by the pick-up pass, block items, the items of
// shots and swords that hit, and the item a dying chara drops.
#pragma once

class cItem;
class cHero;

// Gives the item's effects to the hero: 0 when nothing was handed over (no item, an empty
// entry, take type "取れない", an absent item), else the result of its effect list (0, 1
// the stage ends, 2 the hero died).
int GiveItemToHero(const cItem* item, cHero& hero);

// Gives the hero a temporary item, present and outside the item list, built from entry
// number of the common (kind 1) or stage (kind 2) item palette: as GiveItemToHero, or -1
// when there is no such entry.
int GiveItemEntryToHero(int kind, int number, cHero& hero);
