// Headless plays of a project's stages: recording a demo replay from a key script, and
// playing replay files to their end through the game's own play scene, with the state
// digest at fixed checkpoints.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/demo/keyscript.h"

class cKeyLog;

// Frames between two digest checkpoints.
constexpr int DEMO_CHECKPOINT_FRAMES = 60;

struct DemoRun {
  std::string strStage;  // the stage's file name as the replay holds it
  int nFrames = 0;       // frames of play (the intro not counted)
  std::string strResult;
  uint64_t nFinalDigest = 0;
  // (frame, digest) every DEMO_CHECKPOINT_FRAMES frames and after the last frame.
  std::vector<std::pair<int, uint64_t>> vCheckpoints;
};

// Called after each played frame with the frame's number (from 1); tests use it to look
// at the scene. May be empty.
using DemoFrameHook = void (*)(int frame, void* user);

// The project the plays run in. Opening enters its folder and runs the game's start-up
// headless (no window, no sound device); the folder stays the current one for the
// lifetime of the process, so paths given later are host paths made absolute first.
class cDemoSession {
 public:
  // False with the reason in error when the folder or the project's data cannot be read.
  bool Open(const std::string& projectDir, std::string& error);

  // Plays the script's stage with its keys and writes the attempt as a replay to out.
  // A death ends the recording there. run receives the recording's digests.
  bool Record(const KeyScript& script, const std::string& out, DemoRun& run, std::string& error,
              DemoFrameHook hook = nullptr, void* user = nullptr);

  // Plays a replay file to the end of its key log (or the player's death, or the stage's
  // end), or only its first lastFrame frames when that is above 0. A damaged or missing
  // file gives false with the reason.
  bool Play(const std::string& replay, DemoRun& run, std::string& error, DemoFrameHook hook = nullptr,
            void* user = nullptr, int lastFrame = 0);

  // The replay files of the project's replay folder, sorted by name (host paths).
  std::vector<std::string> ProjectReplays() const;

 private:
  std::string m_strFolder;  // the project's folder (host path, absolute)
};

// The game's message boxes answered at once, their text kept for the error reports and
// echoed on stderr (the session installs this; starting the drawing layer again after).
void AnswerMessageBoxesHeadless();

// A host path made absolute against the folder the process started in, as a path the
// platform's file functions take.
std::string DemoPath(const std::string& hostPath);

// Changes the input of one frame (counted from 0) of a key log; false when the log is
// shorter.
bool ChangeKeyLogFrame(cKeyLog& log, int frame, uint16_t dir, uint16_t button);

// One line per checkpoint, "frame digest-hex"; the form of the committed expected files.
std::string FormatCheckpoints(const DemoRun& run);
// "stage frames result digest-hex": the report line of a run.
std::string FormatRunLine(const DemoRun& run);
