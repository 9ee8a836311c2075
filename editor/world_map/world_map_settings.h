// The world map settings: the map's size, the cell where the player starts, the
// background colour with its preview and the background picture. The controls work on
// copies; OK writes them into the map (resized keeping its chips) and loads the picture.
#pragma once

#include "controls/canvas.h"
#include "controls/check.h"
#include "controls/edit.h"
#include "controls/editval.h"
#include "editor/services/generic_dlg.h"
#include "resources/editor_world_map_ids.h"

class cWorldMap;

class cWorldMapSettingsDlg : public cGenericDlg<cWorldMapSettingsDlg> {
 public:
  cWorldMapSettingsDlg(cDlg* parent, cWndList* list, cWorldMap& map);

  void OnInit(WPARAM wParam, LPARAM lParam) override;
  void OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT MsgHook(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
  // The preview of the colour number typed in the colour edit: that palette colour, or
  // for a number outside the palette no colour and a grey frame.
  void Redraw() override;

  // What the preview shows: the colour, or -1 for none.
  long m_nPreviewColour = -1;
  // Whether OK changed the map (an unchanged OK leaves it, its history and its changed
  // flag as they were).
  bool m_bChanged = false;

 private:
  // OK: the fields written into the map; false (the dialog stays) for a picture path
  // that cannot be used.
  bool Apply();

  cWorldMap& m_Map;
  int32_t m_nWidth, m_nHeight, m_nStartX, m_nStartY, m_nBackColor, m_bUseBackImage;
  cStr m_strBackImage;
  V<cCtrlEditValItem<int32_t>> m_vEditVal;
  V<cCtrlCheckItem<int32_t>> m_vCheck;
  V<cCtrlEditItem> m_vEdit;
  V<cCtrlCanvasItem> m_vCanvas;
};

// Runs the dialog on the world map modally; true after an OK that changed the map.
bool RunWorldMapSettingsDialog(cDlg* parent, cWndList* list);
