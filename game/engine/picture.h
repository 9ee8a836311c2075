// Picture sources: where the picture of a figure, an item, a block cell or a shot lies on
// the sheets of the surface table, the half-size pictures of message windows and carried
// items, and the shared work surfaces the effects draw through.
#pragma once

#include <cstdint>

#include "runtime/draw/ddtypes.h"

class cObj;

// Numbers of the sheets in the game's default surface table.
enum eSheet {
  SHEET_BLOCK = 2,
  SHEET_BLOCK_2 = 3,
  SHEET_CHARA = 4,     // 4 + 2s, its mirror 5 + 2s (s = 0..7)
  SHEET_CHARA_2 = 22,  // 22 + 2s, its mirror 23 + 2s
  SHEET_SHOT = 20,
  SHEET_SHOT_MIRROR = 21,
  SHEET_ITEM = 40,
  SHEET_ITEM_2 = 41,
  SHEET_ITEM_MINI = 42,
  SHEET_MARK = 43,
  SHEET_MARK_2 = 44,
  SHEET_STATUS = 46,
  SHEET_ACCESSORY = 49,
  SHEET_WORD = 51,
  SHEET_BACK = 55,  // eight background layers, 55 .. 62
  SHEET_SHOT32 = 63,
  SHEET_SHOT32_MIRROR = 64,
};
constexpr int CHARA_SHEETS = 8;

// Picture kinds of palette entries.
enum ePictureKind { PIC_BLOCK, PIC_CHARA, PIC_ITEM, PIC_SHOT, PIC_SPECIAL };
// Object classes of cPictureSource::Set.
enum ePictureClass { PICCLASS_OTHER, PICCLASS_FIGURE, PICCLASS_ITEM };

class cPictureSource {
 public:
  DDSURFACEDATA* m_lpSurface = nullptr;       // first copy, drawn facing
  DDSURFACEDATA* m_lpSurface2 = nullptr;      // second copy, drawn facing
  DDSURFACEDATA* m_lpSurfaceFlip = nullptr;   // first copy, other facing
  DDSURFACEDATA* m_lpSurface2Flip = nullptr;  // second copy, other facing
  DDSURFACEDATA* m_lpDraw = nullptr;          // the copy drawn, drawn facing
  DDSURFACEDATA* m_lpDrawFlip = nullptr;      // the copy drawn, other facing
  int m_bBlend = 0;
  D3DCOLOR m_dwBlendColor = 0;
  int m_nBlendOp = 0;
  int m_bLargeTile = 0;
  int8_t m_cTileScale = 1;
  int m_nSrcX = 0, m_nSrcY = 0;

  // cls: ePictureClass; kind: ePictureKind; n graphic number; f frame (a figure's
  // picture base); obj gives the facing of a figure; p the animation pattern.
  void Set(int cls, int kind, int n, int f, const cObj* obj, int p);
  // The blend arguments of the blits (vertex colour, colour operation), or null when
  // the picture is drawn plainly; args holds two ints.
  const int* BlendArgs(int* args) const {
    if (!m_bBlend) return nullptr;
    args[0] = static_cast<int>(m_dwBlendColor);
    args[1] = m_nBlendOp;
    return args;
  }
};

// The half-size (16 x 16) picture of kind, number and frame at (x, y).
void DrawCharaPicture(DDSURFACEDATA* lpDstSD, int x, int y, int kind, int n, int f);

// The shared surfaces of the effects, chosen once by the play scene's set-up.
void SelectEffectSurfaces();
DDSURFACEDATA* EffectMarkSheet();  // marks over an enlarged figure

// True for a surface that holds an image of either back end.
bool HasImage(const DDSURFACEDATA* lpSD);

// Giant special bitmaps: a size outside 1..16 is drawn as the nearest size.
int ClampTileScale(int k);
