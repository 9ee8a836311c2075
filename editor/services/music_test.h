// The music test of the editor's pages: a "再生" button plays the project's music chosen
// on the page, from the start and looping, until another test starts or the page that
// started it goes. One player serves every page, whichever library it lies in: the
// editor's start-up installs its music manager; without a player a test plays nothing.
#pragma once

// What plays the music: the editor's music manager.
class iMusicPlayer {
 public:
  // The music file (as a music record names it) from the start, looping, whatever played
  // before: false when it could not be loaded.
  virtual bool Play(const char* file) = 0;
  virtual void Stop() = 0;

 protected:
  ~iMusicPlayer() = default;
};

void SetMusicPlayer(iMusicPlayer* player);
iMusicPlayer* GetMusicPlayer();

// The test of the music record chosen in a page's music combo box (its value): "なし" or
// "BGMの停止" (0 and below) and a value outside the database's music list play nothing;
// a file that cannot be played shows "読み込み失敗！". True when the music plays.
bool TestMusic(long long value);
// The music file played as TestMusic plays a record's.
bool TestMusicFile(const char* file);
// The test's music stops (the page that started it goes).
void StopMusicTest();
