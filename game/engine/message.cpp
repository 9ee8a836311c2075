// Message instances: set-up, the per-frame timer, automatic update, placement and
// drawing hand-off, and the escapes of message texts.
#include "game/engine/message.h"

#include <cstdlib>
#include <string>

#include "game/engine/drawplay.h"
#include "game/engine/sceneplay.h"
#include "game/engine/shot.h"
#include "runtime/draw/ddfont.h"

namespace {
constexpr int kFixedPitch = 16;
constexpr int kLineHeight = 16;

// Lead bytes of two-byte Shift-JIS characters. The half-width katakana, 0xA1 to 0xDF, lie between
// the two ranges and count as single bytes.
bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// The value of an escape as text: digits of |v| padded to width with zeros (or blanks
// in place of leading zeros), the sign in front.
std::string FormatEscapeValue(int32_t v, int width, bool zeroFill, bool plus) {
  // Widened before the sign is turned, since the magnitude of the lowest int32_t, 2147483648, does
  // not fit in 32 bits.
  const int64_t a = v < 0 ? -static_cast<int64_t>(v) : v;
  std::string digits = std::to_string(a);
  // The width is a minimum and does not count the sign: -7 with width 3 and zeros gives "-007",
  // while 12345 with width 3 stays whole.
  if (width > static_cast<int>(digits.size())) digits.insert(0, static_cast<size_t>(width) - digits.size(), '0');
  if (!zeroFill) {
    // Stops before the last digit, so that a value of 0 still shows one digit.
    for (size_t i = 0; i + 1 < digits.size() && digits[i] == '0'; ++i) digits[i] = ' ';
  }
  if (v < 0) return "-" + digits;
  if (plus) return "+" + digits;
  return digits;
}
}  // namespace

cFont* MessageFont() { return PlayFont(PLAY_FONT_16); }

// Builds the result in one pass and does not scan inserted values again. With common variable 12
// at 37, "#C12_4Z." yields the number "12", width 4 and the zero flag, and becomes "0037".
void FormatMessageText(cStr& text) {
  const std::string& in = text.Std();
  std::string out;
  out.reserve(in.size());
  size_t i = 0;
  while (i < in.size()) {
    const auto c = static_cast<unsigned char>(in[i]);
    if (IsLeadByte(c) && i + 1 < in.size()) {
      out.append(in, i, 2);
      i += 2;
      continue;
    }
    if (c != '#') {
      out.push_back(in[i++]);
      continue;
    }
    // An escape: letters, the number, then after "_" the width and the flags.
    size_t j = i + 1;
    bool common = false, stage = false, afterUnderscore = false, zeroFill = false, plus = false;
    int width = 0;
    std::string number;
    // C and S are taken on either side of the underscore, Z and P only after it. Each digit after
    // the underscore replaces the width, so "_12" means a width of 2.
    for (; j < in.size(); ++j) {
      const char e = in[j];
      if (e == 'C' || e == 'c') {
        common = true;
      } else if (e == 'S' || e == 's') {
        stage = true;
      } else if (e == '_') {
        afterUnderscore = true;
      } else if (e >= '0' && e <= '9') {
        if (afterUnderscore) {
          width = e - '0';
        } else {
          number.push_back(e);
        }
      } else if (afterUnderscore && (e == 'Z' || e == 'z')) {
        zeroFill = true;
      } else if (afterUnderscore && (e == 'P' || e == 'p')) {
        plus = true;
      } else {
        break;
      }
    }
    size_t end = j;
    // The closing dot is swallowed but not required; another character that ends the escape stays
    // in the text.
    if (j < in.size() && in[j] == '.') end = j + 1;
    // Without digits this is 0, which the range tests below reject, so "#C." stays as written.
    const int n = std::atoi(number.c_str());
    bool known = false;
    int32_t value = 0;
    if (common && n >= 1 && n <= 255) {
      value = g_GameValues.vCommonVar.At(n);
      known = true;
    } else if (stage && n >= 1 && n <= 255 && g_pScenePlay != nullptr) {
      value = g_pScenePlay->m_StageVars.At(n);
      known = true;
    }
    if (!known) {
      // Left as it stands; the scan goes on after the "#".
      out.push_back(in[i++]);
      continue;
    }
    out += FormatEscapeValue(value, width, zeroFill, plus);
    i = end;
  }
  // Assigned only after the loop, because the loop reads the very string that is replaced here.
  text.Std() = std::move(out);
}

// The 2 extra dots are the one-dot border that DrawText leaves by drawing at x + 1, y + 1. Without
// a font, two lines "AB" and "C" give 2 characters by 2 lines, so 34 by 34 dots.
SIZE GetTextExtent(const char* text) {
  SIZE size{0, 0};
  if (cFont* font = MessageFont()) {
    size = font->MeasureText(text);
  } else {
    int lines = 1, longest = 0, chars = 0;
    for (const char* p = text; *p != '\0'; ++p) {
      if (*p == '\n') {
        ++lines;
        chars = 0;
        continue;
      }
      // Steps onto the second byte so that the pair counts as one character; the test keeps p from
      // running past the terminator.
      if (IsLeadByte(static_cast<unsigned char>(*p)) && p[1] != '\0') ++p;
      if (++chars > longest) longest = chars;
    }
    size.cx = longest * kFixedPitch;
    size.cy = lines * kLineHeight;
  }
  size.cx += 2;
  size.cy += 2;
  return size;
}

cMessage::~cMessage() { ReleaseSurface(); }

// Forgets the pointer and frees nothing, so repeated calls do no harm.
void cMessage::ReleaseSurface() { m_lpSurface = nullptr; }

void cMessage::Render() {
  // Text windows are drawn with the message font at every frame (DrawText); there is no
  // separate surface to render into.
}

// Starts the message over: the latch and the opening count are cleared, so an instance already in
// use can be set again. Escapes are expanded before the text is measured, so that the size fits
// what is displayed.
void cMessage::Set(int kind, const char* text, int picKind, int picNo, int picOffset, int posMode, int blockX,
                   int blockY, int ofsX, int ofsY, int keepOnScreen, int followScreen, int displayMode, int frames,
                   int countsFrozen, int charaId, int noOpening, int variables, int autoUpdate, int interval,
                   int showWindow, int hasId, int id, int keepSurface) {
  // The source keeps its escapes, because Update expands it afresh whenever variables may have
  // changed.
  m_strSource = text != nullptr ? text : "";
  m_strText = m_strSource;
  m_nKind = kind;
  m_nPicKind = picKind;
  m_nPicNo = picNo;
  m_nPicOffset = picOffset;
  m_nPosMode = posMode;
  m_nBlockX = blockX;
  m_nBlockY = blockY;
  m_nOfsX = ofsX;
  m_nOfsY = ofsY;
  m_bKeepOnScreen = keepOnScreen;
  m_bFollowScreen = followScreen;
  m_nDisplayMode = displayMode;
  m_nTimer = frames;
  m_bCountsFrozen = countsFrozen;
  m_nCharaId = charaId;
  m_bVariables = variables;
  m_bAutoUpdate = autoUpdate;
  m_nUpdateInterval = interval;
  m_bShowWindow = showWindow;
  m_bHasId = hasId;
  m_nMsgId = id;
  m_bLatched = 0;
  m_dOpenCount = 0;
  if (m_bVariables) FormatMessageText(m_strText);
  if (kind == MSGKIND_TEXT) {
    const SIZE s = GetTextExtent(m_strText.c_str());
    m_nW = s.cx;
    m_nH = s.cy;
  } else if (kind == MSGKIND_PICTURE || kind == MSGKIND_ONEUP) {
    m_nW = m_nH = 16;
  } else {
    m_nW = m_nH = 0;
  }
  m_bOpening = (displayMode == MSGTIME_KEY && noOpening == 0) ? 1 : 0;
  if (kind == MSGKIND_TEXT && !keepSurface) Render();
}

// Modes 0 and 7 give screen positions, 8 a stage cell and the rest a place at a character. A 200
// by 50 window in mode 0 without offsets lands at (220, 215), centred on the screen. On false, x
// and y are left unset.
bool cMessage::CalcPosition(int& x, int& y) {
  const int w = m_nW, h = m_nH;
  const cScenePlay* scene = g_pScenePlay;
  const int sx = scene ? static_cast<int>(scene->m_ScrollX.m_dPos) : 0;
  const int sy = scene ? static_cast<int>(scene->m_ScrollY.m_dPos) : 0;
  switch (m_nPosMode) {
    case 0:
      x = m_nOfsX - w / 2 + 320;
      y = m_nOfsY - h / 2 + 240;
      break;
    case 7:
      x = m_nOfsX + 32 * m_nBlockX;
      y = m_nOfsY + 32 * m_nBlockY;
      break;
    case 8: {
      const double scrollX = scene ? scene->m_ScrollX.m_dPos : 0.0;
      const double scrollY = scene ? scene->m_ScrollY.m_dPos : 0.0;
      x = static_cast<int>((m_nBlockX + 10) * 32 + m_nOfsX - scrollX);
      y = static_cast<int>((m_nBlockY + 10) * 32 + m_nOfsY - scrollY);
      break;
    }
    default: {
      const cCharaBase* c = FindCharaById(m_nCharaId);
      if (c == nullptr) return false;
      const int cw = c->m_State.nPicW, ch = c->m_State.nPicH;
      const int dx = c->m_State.nOfsX, dy = c->m_State.nOfsY;
      const int px = static_cast<int>(c->m_dX - sx), py = static_cast<int>(c->m_dY - sy);
      // Taking off dx turns the body's position into the picture's left edge. A 66-dot window over
      // a 32-dot picture at 100 starts at 100 + 16 - 33 = 83.
      x = px + cw / 2 + m_nOfsX - w / 2 - dx;
      const int mode = (m_nPosMode - 1) % 3;  // 0 above, 1 below, 2 centre
      if (mode == 0) {
        y = py - dy - h + m_nOfsY;
      } else if (mode == 1) {
        y = py + ch - dy + 1 + m_nOfsY;
      } else {
        y = py + ch / 2 - h / 2 - dy + m_nOfsY;
      }
      break;
    }
  }
  return true;
}

int cMessage::Update(DDSURFACEDATA* dest, int frozen) {
  if (m_nDisplayMode == MSGTIME_TIMED && (!frozen || m_bCountsFrozen)) {
    // Tested after counting down: a timer of 2 survives two updates and ends the message on the
    // third.
    if (--m_nTimer < 0) {
      ReleaseSurface();
      return 1;
    }
  }
  const cScenePlay* scene = g_pScenePlay;
  if (m_nKind == MSGKIND_TEXT && m_bVariables && m_bAutoUpdate && scene != nullptr) {
    // An interval of 0 or less updates every frame.
    const int interval = m_nUpdateInterval > 0 ? m_nUpdateInterval : 1;
    // Counted on the scene's frame number, not from the message's start: with interval 30, a
    // message set at frame 50 is first refreshed at 60.
    if (scene->m_nFrame % interval == 0) {
      cStr fresh = m_strSource;
      FormatMessageText(fresh);
      if (!fresh.Equals(m_strText)) {
        m_strText = fresh;
        const SIZE s = GetTextExtent(m_strText.c_str());
        m_nW = s.cx;
        m_nH = s.cy;
        Render();
      }
    }
  }
  int x = 0, y = 0;
  if (!CalcPosition(x, y)) {
    // A text window ends with its figure; a picture or icon whose figure is gone is not
    // drawn while its timer runs out.
    if (m_nKind == MSGKIND_TEXT) {
      ReleaseSurface();
      return 1;
    }
    return 0;
  }
  const int sx = scene ? static_cast<int>(scene->m_ScrollX.m_dPos) : 0;
  const int sy = scene ? static_cast<int>(scene->m_ScrollY.m_dPos) : 0;
  const bool screenModes = m_nPosMode == 0 || m_nPosMode == 7;
  // A followed screen holds the window at its first screen position. Otherwise a window placed on
  // the screen is latched in grid dots and scrolls away with the stage: x 100 at scroll 320
  // latches 420 and shows at 90 when the scroll reaches 330. The other two combinations use the
  // fresh position each frame.
  if (!screenModes && m_bFollowScreen) {
    if (!m_bLatched) {
      m_bLatched = 1;
      m_nLatchX = x;
      m_nLatchY = y;
    }
    x = m_nLatchX;
    y = m_nLatchY;
  } else if (screenModes && !m_bFollowScreen) {
    if (!m_bLatched) {
      m_bLatched = 1;
      m_nLatchX = x + sx;
      m_nLatchY = y + sy;
    }
    x = m_nLatchX - sx;
    y = m_nLatchY - sy;
  }
  // Applied after latching, so the latch keeps the position without this correction. A 100-dot
  // window at x 600 is moved to 540; the top 20 rows stay free.
  if (m_bKeepOnScreen) {
    if (x < 0) {
      x = 0;
    } else if (x + m_nW > 638) {
      x = 640 - m_nW;
    }
    if (y <= 19) {
      y = 20;
    } else if (y + m_nH > 478) {
      y = 480 - m_nH;
    }
  }
  // The picture rises as the timer falls, from 0 dots at 29 to 7 at 0. It stands still on frames
  // where the timer is held.
  if (m_nKind == MSGKIND_PICTURE || m_nKind == MSGKIND_ONEUP) y -= (30 - m_nTimer) >> 2;
  // Raised before drawing, so the frame is shown growing for counts 1 to 9 and the text from count
  // 10.
  if (m_nKind == MSGKIND_TEXT && m_bOpening) m_dOpenCount += 1.0;
  m_nDrawX = x;
  m_nDrawY = y;
  if (m_nKind == MSGKIND_TEXT) {
    DrawText(dest, x, y);
  } else if (m_nKind != MSGKIND_TIMER) {
    DrawMessageWindow(*this, dest, x, y);
  }
  return 0;
}

void cMessage::DrawText(DDSURFACEDATA* dest, int x, int y) {
  cFont* font = MessageFont();
  if (dest == nullptr || font == nullptr || m_strText.IsEmpty()) return;
  if (m_bOpening && m_dOpenCount < 10) {
    // The window frame grows from the window's centre.
    const double f = m_dOpenCount * 0.1;
    // At count 5 a 100-dot window is drawn 50 wide, starting 25 dots in.
    font->DrawWindow(dest, static_cast<int>(x + m_nW / 2 - f * m_nW / 2), static_cast<int>(y + m_nH / 2 - f * m_nH / 2),
                     static_cast<int>(f * m_nW), static_cast<int>(f * m_nH));
    return;
  }
  // The text is drawn straight into the frame at the window's place, as its own
  // surface would have been blitted there; nothing is kept to be restored.
  if (m_bShowWindow) {
    font->DrawRect(dest, x + 1, y + 1, 0, 0, m_strText.c_str(), 0);
  } else {
    font->Draw(dest, x + 1, y + 1, m_strText.c_str());
  }
}
