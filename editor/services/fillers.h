// Item lists of combo boxes built from database, variable and palette records, and the
// preview of the sound chosen in a sound combo box.
#pragma once

#include "controls/combo.h"
#include "controls/numfmt.h"
#include "data/database/media_records.h"

// Item strings for database records: with a first text, item 0 is that text in place of
// the first record; every other item is the record's number (base + index, zero-filled
// to at least width digits), a space and its name. Records before the first index are
// left out.
template <class T>
void MakeNameList(V<cStr>& items, const V<T>& records, const char* firstText, int firstIndex, int width, int base) {
  int n = records.Size();
  if (firstIndex < 0 || n - firstIndex <= 0) {
    items.clear();
    return;
  }
  items.resize(static_cast<size_t>(n - firstIndex));
  cStr number;
  for (int i = firstIndex; i < n; ++i) {
    cStr& item = items[static_cast<size_t>(i - firstIndex)];
    if (i == firstIndex && firstText) {
      item.Format("%s", firstText);
      continue;
    }
    FormatIntZero(&number, base + i, width);
    item.Format("%s %s", number.c_str(), records[static_cast<size_t>(i)].m_strName.c_str());
  }
}

// Item strings for palette entries or variables, from entry 1 on ("001 name", ...):
// item j stands for entry j + 1.
template <class T>
void MakePaletteNameList(V<cStr>& items, const V<T>& records) {
  MakeNameList(items, records, nullptr, 1, 3, 0);
}

// Fills the item vector from the records and makes it the string vector of the combo
// box with the id, keeping its selected value.
template <class C, class T>
void SetComboPaletteNames(V<cCtrlComboItem<C>>& combos, UINT id, V<cStr>& items, const V<T>& records) {
  MakePaletteNameList(items, records);
  if (cCtrlComboItem<C>* combo = GetCtrlById(combos, id)) combo->SetItemsVec(&items);
}

// The player that previews sounds: the editor installs its MCI player.
class iSoundPreview {
 public:
  virtual ~iSoundPreview() = default;
  // Plays the file on the device index, owned by the window: 1 when the sound starts
  // (also when sound is switched off), else 0.
  virtual int PlayFile(HWND owner, int device, const char* path) = 0;
};

// The MCI device type that plays a file: "waveaudio" for "wav" or "WAV", "sequencer"
// for "mid" or "MID", null for any other extension.
const char* SoundDeviceType(const char* path);

// The sound list and the player that PlayComboSound uses (null: none).
void SetComboSoundSource(const V<cDbSound>* sounds, iSoundPreview* player);
const V<cDbSound>* GetComboSounds();
iSoundPreview* GetComboSoundPlayer();

// Plays the Sound record chosen in the combo box with the id: 1 when it started; 0 for
// "なし", no selection, a value outside the list or a missing combo box (silently), and
// 0 with the error box "読み込み失敗！" when the file cannot be played.
int PlayComboSoundValue(HWND owner, int value);
template <class T>
int PlayComboSound(HWND owner, V<cCtrlComboItem<T>>& combos, UINT id) {
  cCtrlComboItem<T>* combo = GetCtrlById(combos, id);
  if (!combo || combo->GetCurSel() < 0) return 0;
  return PlayComboSoundValue(owner, static_cast<int>(combo->GetCurData()));
}
