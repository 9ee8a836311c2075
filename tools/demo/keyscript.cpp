/*
 * Parses a key script into runs of held keys and works out the path of the stage it names.
 * ReadKeyScript cuts the text into lines and each line into words, which ToInt and AddKey turn
 * into numbers and key bits. It builds the result in a local KeyScript and moves it to the
 * caller's after the last check, so a failed read leaves the caller's script untouched and sets
 * error instead.
 */
#include "tools/demo/keyscript.h"

#include <charconv>

#include "data/paths/paths.h"
#include "game/state/input.h"

namespace {

std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

// The whole word must be the number: "12x" fails because parsing stops before the end, and a value
// beyond 32 bits fails through r.ec. from_chars takes a leading "-" but no "+".
bool ToInt(std::string_view word, int32_t& value) {
  const char* end = word.data() + word.size();
  const auto r = std::from_chars(word.data(), end, value);
  return r.ec == std::errc() && r.ptr == end;
}

// Adds the key's bit; false for a name that is no key.
bool AddKey(std::string_view name, KeyRun& run) {
  static const char* const kDirs[] = {"left", "right", "up", "down"};
  static const WORD kDirBits[] = {DIR_LEFT, DIR_RIGHT, DIR_UP, DIR_DOWN};
  static const char* const kButtons[] = {"z", "x", "c", "v", "a", "s", "d", "f"};
  for (int i = 0; i < 4; ++i) {
    if (name == kDirs[i]) {
      // Bits are OR-ed in, so the order of keys does not matter and a key named twice counts once.
      run.wDir = static_cast<uint16_t>(run.wDir | kDirBits[i]);
      return true;
    }
  }
  for (int i = 0; i < 8; ++i) {
    if (name == kButtons[i]) {
      // The bit is the name's place in kButtons: "c", at index 2, sets 4. Reordering that table
      // changes what a recorded button means.
      run.wButton = static_cast<uint16_t>(run.wButton | (1u << i));
      return true;
    }
  }
  return false;
}

}  // namespace

int KeyScript::TotalFrames() const {
  int n = 0;
  for (const KeyRun& r : vRuns) n += r.nFrames;
  return n;
}

bool ReadKeyScript(std::string_view text, KeyScript& script, std::string& error) {
  KeyScript out;
  int lineNo = 0;
  int total = 0;
  auto fail = [&](const std::string& what) {
    error = "line " + std::to_string(lineNo) + ": " + what;
    return false;
  };
  while (!text.empty()) {
    const size_t eol = text.find('\n');
    std::string_view line = text.substr(0, eol);
    // Without a final newline eol is npos, and npos + 1 wraps to 0; the test ends the loop there
    // instead of reading the same line forever.
    text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
    ++lineNo;
    if (const size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::vector<std::string_view> w = Words(line);
    if (w.empty()) continue;
    if (w[0] == "stage") {
      if (w.size() != 2) return fail("\"stage\" takes one stage name");
      if (!out.strStage.empty()) return fail("a second \"stage\"");
      out.strStage = std::string(w[1]);
      continue;
    }
    if (w[0] == "seed") {
      if (w.size() != 2 || !ToInt(w[1], out.nSeed)) return fail("\"seed\" takes one whole number");
      continue;
    }
    KeyRun run;
    if (!ToInt(w[0], run.nFrames) || run.nFrames < 1 || run.nFrames > KEYSCRIPT_MAX_RUN) {
      return fail("a run starts with its frames, 1 to " + std::to_string(KEYSCRIPT_MAX_RUN) + ", not \"" +
                  std::string(w[0]) + "\"");
    }
    if (w.size() < 2) return fail("a run names its keys, or \"-\" for none");
    // "-" counts only when it stands alone; in "30 - z" it goes to AddKey and is refused as an
    // unknown key.
    if (!(w.size() == 2 && w[1] == "-")) {
      for (size_t i = 1; i < w.size(); ++i) {
        if (!AddKey(w[i], run)) return fail("unknown key \"" + std::string(w[i]) + "\"");
      }
    }
    // Checked after each run, the sum stays at or below 1,100,000 and cannot overflow an int.
    total += run.nFrames;
    if (total > KEYSCRIPT_MAX_FRAMES)
      return fail("the script is longer than " + std::to_string(KEYSCRIPT_MAX_FRAMES) + " frames");
    out.vRuns.push_back(run);
  }
  // Lines may come in any order, so what is absent shows only at the end; the error then carries
  // the number of the last line read.
  if (out.strStage.empty()) return fail("no \"stage\" line");
  if (out.vRuns.empty()) return fail("no frames to play");
  script = std::move(out);
  return true;
}

// "Meadow" becomes data\stg4\Meadow plus a dot and the extension; a name holding a slash,
// backslash or dot is taken as a path and returned unchanged.
std::string KeyScriptStagePath(const KeyScript& script) {
  const std::string& s = script.strStage;
  if (s.find_first_of("\\/.") != std::string::npos) return s;
  return "data\\stg4\\" + s + "." + GetStageFileExt().c_str();
}
