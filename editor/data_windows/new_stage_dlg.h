// The new stage dialog: makes the stage being edited from a template stage file (its
// newest version) or from the defaults of a new stage, and gives it its stage palette
// from one of four sources. Its three settings are kept in the editor configuration, so
// it opens with the values used last.
#pragma once

#include "editor/pages/page_base.h"
#include "resources/editor_data_windows_ids.h"

class cStage;

// Where the new stage's palette comes from (the combo's item positions).
enum eNewStagePaletteSource : int {
  NEWPLT_TEMPLATE = 0,  // the template's own palette
  NEWPLT_EMPTY = 1,     // one default entry of each kind
  NEWPLT_COMMON = 2,    // a copy of the common palette, inheriting from it
  NEWPLT_FILE = 3,      // a stage palette file
};

class cNewStageDlg final : public cRecordPage {
 public:
  // The dialog over the stage editing window (parent) and the window list; the controls
  // start from the editor configuration. askDiscard: OK asks whether the open stage may
  // go (not when the command asked to save it already).
  cNewStageDlg(cDlg* parent, cWndList* list, bool askDiscard = true);

  // OK: the new stage made; 0 when it was given up.
  int OnStored() override;

  // The new stage by the settings into stage: template (empty: the defaults of a new
  // stage), palette source and palette file. The stage is built apart and replaces the
  // given one only when every file was read; otherwise the error box, the stage as it
  // was and false.
  static bool BuildStage(cStage& stage, const cStr& templatePath, int source, const cStr& paletteFile);

 private:
  // The new stage by the settings stored, after the question whether the open stage may
  // go; false when it was given up.
  bool MakeStage();

  cStr m_strTemplate;
  int32_t m_nSource = NEWPLT_EMPTY;
  cStr m_strPaletteFile;
  V<cStr> m_vSourceNames;
  bool m_bAskDiscard = true;
};

// Runs the new stage dialog modally with the other windows disabled; true after OK, when
// the new stage is the open one, has no file yet and the configuration was saved.
bool RunNewStageDialog(cDlg* parent, cWndList* list, bool askDiscard = true);
