// The picture, screen colour, background, sound, music and code pages (flow kinds 31-36;
// an item's effect commands of kinds 16-21 open the same pages). Each binds the command's
// value list (the code page its text); a new command runs at once (time 0), beside the
// flow (parallel), with the defaults of its kind.
#pragma once

#include "editor/flows/cmd_blocks.h"
#include "editor/flows/cmd_edit.h"

// Kind 31: a picture shown at a place, offset and scaled, in front of the characters or
// behind them, until the advance key, the stage's end or a time; or the pictures cleared.
// With an ID it takes the place of the picture of that ID (or clears that one alone). OK
// makes a pausing picture hold the flow and any other run beside it.
class cCmdShowPicturePage : public cCmdPage {
 public:
  using cCmdPage::cCmdPage;
  bool OnOk() override;

 private:
  void BindRows() override;

  V<cStr> m_vPictures;
};

// Kind 32: the screen's colour (red, green and blue with its strength, each on a
// trackbar, shown in a swatch) over a time, flashed a number of times or not; or the
// screen's own colour back.
class cCmdChangeScreenColorPage : public cCmdPage {
 public:
  using cCmdPage::cCmdPage;

 private:
  void BindRows() override;
};

// Kind 33: a background layer shown, hidden or switched.
class cCmdChangeBackgroundPage : public cCmdPage {
 public:
  using cCmdPage::cCmdPage;

 private:
  void BindRows() override;
};

// Kind 34: a sound effect, heard as the person chooses it.
class cCmdPlaySoundPage : public cCmdPage {
 public:
  using cCmdPage::cCmdPage;

 private:
  void BindRows() override;

  V<cStr> m_vSounds;
};

// Kind 35: a music played, looping or not, or the music stopped. "再生" plays the chosen
// music until the page ends, however it ends.
class cCmdPlayBgmPage : public cCmdPage {
 public:
  using cCmdPage::cCmdPage;
  ~cCmdPlayBgmPage() override;

 private:
  void BindRows() override;

  V<cStr> m_vBgms;
};

// Kind 36: one line of code, which OK stores only once the game's own checker accepts it
// (its refusal shown); the variables listed beside it for reference and renaming.
class cCmdRunCodePage : public cCmdPage {
 public:
  using cCmdPage::cCmdPage;
  bool OnOk() override;

 private:
  void BindRows() override;

  cVarNameRows m_Vars;
};
