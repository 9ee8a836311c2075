// Page 8 "効果音" of the database window: the sound effects that commands and items play by
// their number, each a name and a WAV file under "wave". "再生" plays the file of the
// record shown through the editor's sound preview.
#pragma once

#include "editor/database/db_page.h"

class cDbSoundPage final : public cDbPage<cDbSound> {
 public:
  cDbSoundPage(cDlg* parent, cWndList* list);
};
