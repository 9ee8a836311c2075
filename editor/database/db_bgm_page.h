// Page 9 "BGM" of the database window: the music that the stages, the system and the
// commands play by its number, each a name and a MIDI or Ogg Vorbis file under "bgm\".
// "再生" plays the file of the record shown through the pages' one music test.
#pragma once

#include "editor/database/db_page.h"

class cDbBgmPage final : public cDbPage<cDbBgm> {
 public:
  cDbBgmPage(cDlg* parent, cWndList* list);
};
