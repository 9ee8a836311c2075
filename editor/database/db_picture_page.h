// Page 7 "ピクチャー" of the database window: the pictures that the command "ピクチャーの表示"
// puts on the screen, each a name and a bitmap file under "bmp\picture\".
#pragma once

#include "editor/database/db_page.h"

class cDbPicturePage final : public cDbPage<cDbPicture> {
 public:
  cDbPicturePage(cDlg* parent, cWndList* list);
};
