// Message instances of the play scene: text windows, the invisible timer of a game wait,
// the picture of a taken item and the 1UP icon, each timed, placed and drawn once per
// frame; and the expansion of the variable escapes in message texts.
#pragma once

#include <cstdint>

#include "platform/core/wintypes.h"
#include "runtime/base/cstr.h"

struct DDSURFACEDATA;
class cFont;

enum : int {
  MSGKIND_TIMER = 0,
  MSGKIND_TEXT = 1,
  MSGKIND_PICTURE = 2,
  MSGKIND_ONEUP = 3,
};

// Display modes: until the advance key, until the stage ends, for a time.
enum : int { MSGTIME_KEY = 0, MSGTIME_STAGE = 1, MSGTIME_TIMED = 2 };

class cMessage {
 public:
  DDSURFACEDATA* m_lpSurface = nullptr;  // the text window's surface (drawing layer)
  int m_nKind = 0;
  cStr m_strText;    // as displayed, escapes expanded
  cStr m_strSource;  // as written
  int m_nPicKind = 0, m_nPicNo = 0, m_nPicOffset = 0;
  int m_bVariables = 0, m_bAutoUpdate = 0, m_nUpdateInterval = 1;
  int m_bShowWindow = 1;
  int m_nPosMode = 0;
  int m_nBlockX = 0, m_nBlockY = 0, m_nOfsX = 0, m_nOfsY = 0;
  int m_nW = 0, m_nH = 0;
  int m_bKeepOnScreen = 0;
  int m_nDisplayMode = 0;
  int m_bFollowScreen = 0;
  int m_bLatched = 0;
  int m_nLatchX = 0, m_nLatchY = 0;
  int m_bHasId = 0;
  int m_nMsgId = 0;
  int m_nCharaId = 0;
  int m_nTimer = 0;
  int m_bCountsFrozen = 0;
  int m_bOpening = 0;
  double m_dOpenCount = 0;
  // Where the last update placed the window (top left, screen dots).
  int m_nDrawX = 0, m_nDrawY = 0;

  cMessage() = default;
  cMessage(const cMessage&) = delete;
  cMessage& operator=(const cMessage&) = delete;
  ~cMessage();

  // keepSurface: an existing window with the same ID is replaced and its surface reused.
  void Set(int kind, const char* text, int picKind, int picNo, int picOffset, int posMode, int blockX, int blockY,
           int ofsX, int ofsY, int keepOnScreen, int followScreen, int displayMode, int frames, int countsFrozen,
           int charaId, int noOpening, int variables, int autoUpdate, int interval, int showWindow, int hasId, int id,
           int keepSurface);
  // One frame: 1 when the message has ended and must be removed from the list.
  int Update(DDSURFACEDATA* dest, int frozen);
  // Places the window for this frame (screen dots); false when the character a mode
  // follows no longer exists.
  bool CalcPosition(int& x, int& y);
  // Renders the text into the window surface again (after a change or a lost surface).
  void Render();
  // Draws a text window (its opening frame, or the text in its window) at (x, y).
  void DrawText(DDSURFACEDATA* dest, int x, int y);
  void ReleaseSurface();
};

// Expands the escapes "#C<n>[_<width><z><p>]." (common variable n) and "#S<n>..." (stage
// variable n) of a message text.
void FormatMessageText(cStr& text);
// Width and height of a text in the message font, each plus 2.
SIZE GetTextExtent(const char* text);

// The message font: the 16-dot system font of the program's fonts (the program services'
// play fonts). Without them the text is measured at a fixed pitch of 16 dots.
cFont* MessageFont();
