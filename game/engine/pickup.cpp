// The item pick-up pass and the hand-over of an item to the player.
#include "game/engine/pickup.h"

#include "data/global/globals.h"
#include "data/palette/commonpalette.h"
#include "game/engine/message.h"
#include "game/engine/sceneplay.h"

namespace {
// The kind decides what a touch leaves behind in CheckItems: the first is erased from the list
// once handed over, the second stays and is given once for each separate touch, the third is
// skipped before its box is tested.
enum { TAKE_ONCE = 0, TAKE_EVERY_TOUCH = 1, TAKE_NEVER = 2 };
constexpr int kTriggerItemTouch = 8;  // "アイテムに当たった時"

// The player's box against items over the item's body, touching edges included.
bool TouchesItem(const HITRECT& box, const cItem& item) {
  return box.Overlaps(item.m_dX, item.m_dY, item.m_dRight, item.m_dBottom);
}
}  // namespace

int GiveItemToHero(const cItem* item, cHero& hero) {
  // Graphic 0 marks an empty entry, so such an item neither sounds nor runs effects, whatever else
  // it holds.
  if (item == nullptr || item->m_nGraphic == 0 || !item->m_bPresent) return 0;
  const cEdItem& e = item->m_Entry;
  if (e.m_cTakeKind == TAKE_NEVER) return 0;
  if (e.m_bShowOnHead) hero.ShowTakenItem(e.m_cGraphicSrc, e.m_sGraphic, e.m_sFrame);
  if (e.m_sSound != 0) PlayDatabaseSound(e.m_sSound);
  return hero.RunItemCommands(e.m_vEffect);
}

int GiveItemEntryToHero(int kind, int number, cHero& hero) {
  const V<cEdItem>* palette = kind == 1   ? &g_CommonPalette.m_vItem
                              : kind == 2 ? &cScenePlay::Stage().m_vItemPalette
                                          : nullptr;
  if (palette == nullptr || number < 0 || number >= palette->Size()) return -1;
  cItem item;
  item.Init(0, (*palette)[static_cast<size_t>(number)], 0);
  // GiveItemToHero hands over nothing from an item that is not present, so the temporary one is
  // marked before the call.
  item.m_bPresent = 1;
  return GiveItemToHero(&item, hero);
}

int cScenePlay::CheckItems(cHero& hero) {
  for (auto it = g_lPlayItem.begin(); it != g_lPlayItem.end();) {
    cItem& item = *it;
    const int take = item.m_Entry.m_cTakeKind;
    if (!item.m_bPresent || item.m_bHeld || take == TAKE_NEVER) {
      ++it;
      continue;
    }
    if (!TouchesItem(hero.m_ItemHitBox, item)) {
      // Leaving an item that can be taken again lets the next touch take it.
      if (take == TAKE_EVERY_TOUCH) hero.ForgetTouch(item.m_nId);
      ++it;
      continue;
    }
    // Raised before the touch list is consulted, so an item that can be taken again triggers these
    // flows on each pass while the boxes overlap, though its effects run only on the first.
    hero.TriggerFlows(kTriggerItemTouch);
    if (take == TAKE_EVERY_TOUCH) {
      if (!hero.IsNotTouching(item.m_nId)) {
        ++it;
        continue;
      }
      hero.m_TouchList.push_back(item.m_nId);
    }
    const int r = GiveItemToHero(&item, hero);
    if (take == TAKE_ONCE) {
      // The erase comes after the hand-over, which still reads the item, and before the result is
      // looked at, so an item whose effects end the stage or kill the player is gone too.
      it = g_lPlayItem.erase(it);
    } else {
      ++it;
    }
    // The first result other than 0 ends the pass; items later in the list are not tested.
    if (r != 0) return r;
  }
  return 0;
}

void cHero::ShowTakenItem(int kind, int graphic, int frame) {
  // The item's picture rises over the player's head for 30 frames.
  cMessage& m = g_pScenePlay->m_MessageList.emplace_back();
  m.Set(MSGKIND_PICTURE, nullptr, kind, graphic, frame, 4, 0, 0, 0, 0, 0, 1, MSGTIME_TIMED, 30, 0, m_nId, 0, 0, 0, 0, 0,
        0, 0, 0);
}

bool cScenePlay::EndsFrameOnPassResult(int r) {
  if (r == 1) {
    OnStageEnd();
    m_nState = 4;
    return true;
  }
  if (r == 2) {
    GameServices().PlaySound(8);
    PlayerDeath();
    return true;
  }
  // Other results, including those CheckItems stopped on, let the frame go on.
  return false;
}
