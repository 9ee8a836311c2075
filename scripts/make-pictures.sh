#!/usr/bin/env bash
# Makes the README's two pictures again, from the sample project, when the programs' look
# changes: docs/pictures/editor.png, the editor with the sample's first stage open (on a
# private X display, Xvfb, opened with Ctrl+O as a person opens it), and
# docs/pictures/game.png, a frame of the game playing that stage (the sample's demo replay
# of it, drawn headless by quillmoor-demo). Builds what it needs in the optimised build
# (QM_BUILD_DIR, build/release by default; QM_JOBS jobs). Needs Xvfb and python3.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${QM_BUILD_DIR:-build/release}
jobs=${QM_JOBS:-$(nproc)}
stage=Meadow.stg4_691
replay=meadow
frame=120

if [[ ! -f "$build/build.ninja" ]]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
fi
ninja -C "$build" -j "$jobs" quillmoor-editor quillmoor-game quillmoor-demo qm_samples

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
cp -r "$build/sample/quest" "$work/quest"
mkdir -p docs/pictures

echo "pictures: a frame of the game playing the sample's $replay"
"$build/tools/demo/quillmoor-demo" --project "$work/quest" --shots "$work/shots" \
  "$work/quest/user_data/rpl4/$replay".rpl4_* >/dev/null
shots=("$work/shots/"*"-$frame.bmp")
python3 scripts/pictures.py bmp "${shots[0]}" docs/pictures/game.png

echo "pictures: the editor on a private X display"
Xvfb -displayfd 3 -screen 0 1024x640x24 -br -nolisten tcp 3>"$work/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do
  [[ -s "$work/display" ]] && break
  sleep 0.1
done
export DISPLAY=":$(cat "$work/display")"
SDL_AUDIODRIVER=dummy "$build/bin/quillmoor-editor" --project "$work/quest" >/dev/null 2>&1 &
pids+=($!)
python3 scripts/pictures.py settle
# The sample's last run left no stage open: open the first one as a person does, typing
# its name into the open dialog's file name field (which has the focus when it opens).
python3 scripts/pictures.py keys ctrl+o
python3 scripts/pictures.py focus "読み込むファイルの選択"
python3 scripts/pictures.py keys "$stage" Return
python3 scripts/pictures.py settle
python3 scripts/pictures.py shot docs/pictures/editor.png

ls -l docs/pictures/editor.png docs/pictures/game.png
