// Handing an item to the player: shared by the pick-up pass, block items, the items of
// shots and swords that hit, and the item a dying chara drops.
#pragma once

class cItem;
class cHero;

// Gives the item's effects to the hero: 0 when nothing was handed over (no item, an empty
// entry, take type "取れない", an absent item), else the result of its effect list (0, 1
// the stage ends, 2 the hero died).
int GiveItemToHero(const cItem* item, cHero& hero);
