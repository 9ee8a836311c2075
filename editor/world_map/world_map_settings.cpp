#include "editor/world_map/world_map_settings.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "data/global/globals.h"
#include "editor/pages/browse_row.h"
#include "editor/services/editor_bitmaps.h"
#include "runtime/base/helpers.h"

namespace {

constexpr sBrowseRow kPictureRow = {
    IDC_WMAP_PICTURE, IDC_WMAP_BROWSE, "bmp\\", "背景画像の選択", "BitmapFile ( *.bmp )\0*.bmp\0", "bmp"};
constexpr int kPathLimit = 260;

}  // namespace

cWorldMapSettingsDlg::cWorldMapSettingsDlg(cDlg* parent, cWndList* list, cWorldMap& map)
    : m_Map(map),
      m_nWidth(map.m_nWidth),
      m_nHeight(map.m_nHeight),
      m_nStartX(map.m_nStartX),
      m_nStartY(map.m_nStartY),
      m_nBackColor(map.m_nBackColor),
      m_bUseBackImage(map.m_bUseBackImage),
      m_strBackImage(map.m_strBackImage) {
  Bind(IDD_WORLD_MAP_SETTINGS, parent, list, sDlgPlacement{});
  cPageEngine& r = m_Rows;
  r.Edit(IDC_WMAP_WIDTH, &m_nWidth, cWorldMap::MIN_WIDTH, cWorldMap::MAX_WIDTH, IDC_WMAP_WIDTH_SPIN);
  r.Edit(IDC_WMAP_HEIGHT, &m_nHeight, cWorldMap::MIN_HEIGHT, cWorldMap::MAX_HEIGHT, IDC_WMAP_HEIGHT_SPIN);
  r.Edit(IDC_WMAP_START_X, &m_nStartX, 0, cWorldMap::MAX_WIDTH - 1, IDC_WMAP_START_X_SPIN);
  r.Edit(IDC_WMAP_START_Y, &m_nStartY, 0, cWorldMap::MAX_HEIGHT - 1, IDC_WMAP_START_Y_SPIN);
  r.Edit(IDC_WMAP_COLOUR, &m_nBackColor, 16, 207, IDC_WMAP_COLOUR_SPIN);
  m_lpPreview = &r.Canvas(IDC_WMAP_PREVIEW, 32, 32);
  r.Check(IDC_WMAP_USE_PICTURE, &m_bUseBackImage);
  r.Text(IDC_WMAP_PICTURE, &m_strBackImage, kPathLimit - 1, 0);
  BindBrowseRow(r, *this, kPictureRow);
  // The preview follows the colour number as it is typed.
  r.Step([this] { DrawPreview(); });
}

void cWorldMapSettingsDlg::OnAttached() {
  cCtrlCanvas& canvas = *m_lpPreview;
  if (!canvas.m_hWnd) return;
  canvas.m_nZoom = MapViewZoom();
  canvas.Resize(32 * canvas.m_nZoom, 32 * canvas.m_nZoom);
}

void cWorldMapSettingsDlg::DrawPreview() {
  cCtrlCanvas& canvas = *m_lpPreview;
  if (!m_hWnd || !canvas.m_Back.hDC) return;
  // The text as typed: a number the edit would bring into its range still shows its own
  // colour, and no number none.
  char text[32] = {};
  GetDlgItemTextA(m_hWnd, IDC_WMAP_COLOUR, text, sizeof(text));
  char* end = nullptr;
  const long number = std::strtol(text, &end, 10);
  const bool inPalette = end != text && number >= 0 && number <= 255;
  cBitmapDC& back = canvas.m_Back;
  if (inPalette) {
    const RGBQUAD& q = g_EditorPalette.entries[number];
    m_nPreviewColour = static_cast<long>(RGB(q.rgbRed, q.rgbGreen, q.rgbBlue));
    back.Clear(static_cast<COLORREF>(m_nPreviewColour));
  } else {
    // A number outside the palette has no colour: the dialog's face with a grey frame.
    m_nPreviewColour = -1;
    back.Clear(RGB(255, 255, 255));
    if (back.SetPen(PS_SOLID, 1, RGB(128, 128, 128))) {
      back.DrawFrame(0, 0, 31, 31);
      back.DeletePen();
    }
  }
  if (canvas.m_Window.hDC) CopyZoomedPixels(canvas.m_Window.hDC, back.hDC, RECT{0, 0, 32, 32}, canvas.m_nZoom);
}

bool cWorldMapSettingsDlg::OnOk() {
  // The rows into the copies first (OK stores them again as it goes on).
  Store();
  if (!m_strBackImage.IsEmpty() && std::strlen(m_strBackImage.c_str()) >= sizeof(BMPLOADDATA::szFile)) {
    // Deliberately: a path longer than the bitmap's file name can hold is refused, not cut.
    ErrorBoxf("背景画像のパスが長すぎます！");
    return false;
  }
  return true;
}

int cWorldMapSettingsDlg::OnStored() {
  const cWorldMap before = m_Map;
  m_Map.SetSize(m_nWidth, m_nHeight);
  m_Map.m_nStartX = m_nStartX;
  m_Map.m_nStartY = m_nStartY;
  m_Map.m_nBackColor = m_nBackColor;
  m_Map.m_bUseBackImage = m_bUseBackImage;
  m_Map.m_strBackImage = m_strBackImage;
  m_bChanged = m_Map != before;
  if (!m_strBackImage.IsEmpty()) {
    BMPLOADDATA data{};  // the background picture: no mask, its own depth
    std::snprintf(data.szFile, sizeof(data.szFile), "%s", m_strBackImage.c_str());
    cBitmapDC& picture = EditorBmp()[EDBMP_WORLD_BACK];
    // The old picture goes before the new one is loaded (a failed load leaves none).
    picture.Release();
    picture.LoadBmp(data);
  }
  if (m_hParent) SendMessageA(m_hParent, WM_SIZE, 0, 0);
  return IDOK;
}

bool RunWorldMapSettingsDialog(cDlg* parent, cWndList* list) {
  auto dialog =
      std::unique_ptr<cWorldMapSettingsDlg>(new (std::nothrow) cWorldMapSettingsDlg(parent, list, g_WorldMap));
  if (!dialog) {
    OutOfMemory();
    return false;
  }
  return dialog->DoModal(0) == IDOK && dialog->m_bChanged;
}
