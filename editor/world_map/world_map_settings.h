// The world map settings: the map's size, the cell where the player starts, the
// background colour with its preview and the background picture. The controls work on
// copies; OK writes them into the map (resized keeping its chips) and loads the picture.
#pragma once

#include "editor/pages/page_base.h"
#include "resources/editor_world_map_ids.h"

class cWorldMap;

class cWorldMapSettingsDlg final : public cRecordPage {
 public:
  cWorldMapSettingsDlg(cDlg* parent, cWndList* list, cWorldMap& map);

  // OK refuses (the dialog stays) a picture path that the bitmap's file name cannot hold.
  bool OnOk() override;
  // OK, with the rows stored into the copies: they go into the map, the picture is loaded
  // and the map window laid out again; the dialog ends with IDOK.
  int OnStored() override;

  // What the preview shows: the colour, or -1 for none.
  long m_nPreviewColour = -1;
  // Whether OK changed the map (an unchanged OK leaves it, its history and its changed
  // flag as they were).
  bool m_bChanged = false;

 protected:
  // The preview shows the picture's 32 dots magnified to the display's scale, as the
  // dialog is.
  void OnAttached() override;

 private:
  // The preview of the colour number typed in the colour edit: that palette colour, or
  // for a number outside the palette no colour and a grey frame.
  void DrawPreview();

  cWorldMap& m_Map;
  int32_t m_nWidth, m_nHeight, m_nStartX, m_nStartY, m_nBackColor, m_bUseBackImage;
  cStr m_strBackImage;
  cCtrlCanvas* m_lpPreview = nullptr;
};

// Runs the dialog on the world map modally; true after an OK that changed the map.
bool RunWorldMapSettingsDialog(cDlg* parent, cWndList* list);
