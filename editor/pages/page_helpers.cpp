#include "editor/pages/page_helpers.h"

#include <algorithm>

#include "editor/pages/cond_list.h"
#include "editor/pages/graphic_dlg.h"
#include "editor/services/chips.h"
#include "editor/services/fillers.h"
#include "resources/controls_ids.h"

sRowRange GraphicNumberRange(long long kind, int specialBitmaps) {
  sRowRange range;
  range.nMin = 1;
  // Special bitmaps are the database's entries 1 .. count - 1; with none the range is
  // empty, and the number cannot be entered.
  range.nMax = kind == CHIP_GRAPHIC_SPECIAL ? specialBitmaps - 1 : 119;
  if (kind == CHIP_GRAPHIC_BLOCK) {
    range.nMax = std::clamp(GraphicColumns(GRAPHIC_MODE_BLOCK) * GRAPHIC_ROWS - 1, 119, 999);
  }
  return range;
}

sRowRange GraphicFrameRange(long long kind, int charaFrames) {
  sRowRange range;
  if (kind == CHIP_GRAPHIC_CHARA) {
    range.nMax = charaFrames - 1;
  } else if (kind == CHIP_GRAPHIC_SPECIAL) {
    range.nMax = 239;
  } else {
    range.bExists = false;
  }
  return range;
}

void LockInheritGroups(cPageEngine& rows, const std::vector<sInheritGroup>& groups) {
  for (const sInheritGroup& group : groups) {
    const bool locked = rows.Checked(group.nCheck);
    for (WORD id : group.vFree) rows.Enable(id, !locked);
    if (locked) {
      for (WORD id : group.vGoverned) rows.Enable(id, false);
    }
  }
}

void ChooseGraphicInto(cPageEngine& rows, cDlg* page, WORD number, WORD kindCombo, WORD button) {
  iPageEdit* edit = rows.EditOf(number);
  if (!edit) return;
  auto chosen = static_cast<int16_t>(edit->Value());
  const int kind = static_cast<int>(rows.ValueOf(kindCombo));
  if (!OpenGraphicDlgByType(&chosen, kind, page, rows.Find(button))) return;
  edit->SetShown(chosen);
  rows.NoteChosen();
}

void ChooseMarkInto(cPageEngine& rows, cDlg* page, WORD number, WORD button) {
  ChooseChipInto(rows, page, number, GRAPHIC_MODE_MARK, button);
}

namespace {

constexpr int kChipSide = 32;

}  // namespace

int PreviewSide() { return kChipSide * std::max(1, UiGetScale() / 100); }

void DrawPreview(cCtrlCanvas& preview, const std::function<void(cBitmapDC& back)>& draw) {
  cBitmapDC& back = preview.m_Back;
  if (!back.hDC) return;
  back.Clear(RGB(0, 0, 0));
  if (back.nWidth == kChipSide && back.nHeight == kChipSide) {
    draw(back);
  } else {
    // Whole dots enlarged, as the game's pictures are at a larger scale.
    cBitmapDC chip;
    if (!chip.Create(kChipSide, kChipSide, 32, 0)) return;
    chip.Clear(RGB(0, 0, 0));
    draw(chip);
    back.StretchBltTo(0, 0, back.nWidth, back.nHeight, chip, 0, 0, kChipSide, kChipSide, 1);
  }
  // Deliberately: a device context asked for now, not the one the canvas took when it
  // was attached. That one keeps the place the control had then (a page is made before
  // its sheet puts it below the tabs) and draws while the page is hidden; a new one
  // draws where the control is now, clipped to it and its parents.
  if (!preview.m_hWnd || !IsWindowVisible(preview.m_hWnd)) return;
  if (HDC dc = GetDC(preview.m_hWnd)) {
    BitBlt(dc, 0, 0, preview.m_nWidth, preview.m_nHeight, back.hDC, 0, 0, SRCCOPY);
    ReleaseDC(preview.m_hWnd, dc);
  }
}

void DrawPreviews(V<cCtrlCanvasItem>& previews, const std::function<void(cBitmapDC& back)>& draw) {
  for (cCtrlCanvasItem& preview : previews) DrawPreview(preview, draw);
}

sRowRange CharaShiftRange(long long kind) {
  sRowRange range;
  if (kind == CHIP_GRAPHIC_CHARA) {
    range.nMin = -19;
    range.nMax = 19;
  } else if (kind == CHIP_GRAPHIC_SPECIAL) {
    range.nMin = -239;
    range.nMax = 239;
  } else {
    range.bExists = false;
  }
  return range;
}

void ChooseChipInto(cPageEngine& rows, cDlg* page, WORD number, int mode, WORD button) {
  iPageEdit* edit = rows.EditOf(number);
  if (!edit) return;
  auto chosen = static_cast<int16_t>(edit->Value());
  if (!OpenGraphicDlg(&chosen, mode, page, rows.Find(button))) return;
  edit->SetShown(chosen);
  rows.NoteChosen();
}

void PlaySoundOnChoice(cPageEngine& rows, cDlg* page, WORD combo) {
  rows.OnChange(combo, [&rows, page, combo] {
    iPageCombo* choice = rows.ComboOf(combo);
    if (choice && choice->HasSelection()) PlayComboSoundValue(page->m_hWnd, static_cast<int>(choice->Value()));
  });
}
