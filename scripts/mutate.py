#!/usr/bin/env python3
"""Mutation check: how many small faults put into some source files the tests notice.

    mutate.py --rev REV (--files FILE... | --set NAME...) --tests PROGRAM[:REGEX]...
              [--seed N] [--count N] [--jobs N] [--timeout SECONDS] [--keep]
    mutate.py --list-sets
    mutate.py --self-test

Works in a throwaway worktree of REV (`git worktree add --detach` under a temporary
folder, removed at the end), configured once (Debug, no sanitizer, each source compiled
alone, ccache when present) with the test programs built once. Then, for each mutant: one
textual change to one line of one of the files, a build of only the test programs (a
build that fails counts as "did not compile", not as a kill), a run of their tests through
ctest (a failure or a run past the time bound kills the mutant) and the file restored.

A set (--set) names the files that hold one concept of the editor's page code and the
test programs that check it, with the paths it had before and after its move: the paths
missing at REV are left out, and so are the programs of paths left out. --files and
--tests give the same by hand; a program's REGEX (ctest -R) picks some of its entries.
With several sets each draws its own COUNT mutants with the same seed.

The mutants come from these operators, on code only (comments, strings and preprocessor
lines are passed over):
  id     a control id (an IDC_ name, or a number the resource scripts give a control)
         swapped for the next one of the same kind in the same file (file order, wrapping);
  rel    a relational or equality operator flipped (== !=, < >=, > <=);
  int    an integer literal one more or one less;
  bool   true and false swapped;
  call   a statement that is only a call removed (its lines left blank).
Every place an operator applies to is one candidate; the seed draws COUNT of them.

Prints each mutant's outcome as it goes, then the figures: mutants made, compiled, killed
and survived (each survivor with FILE:LINE and its change) and killed/compiled.
"""
import argparse
import glob
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

# Each set: the files of a concept (before and after its move) and the test programs for
# them. A program given as (PATH, PROGRAM) is used only when PATH is there.
SETS = {
    "entry-page": {
        "files": ["editor/data_windows/entry_page.h", "editor/data_windows/entry_kind.h",
                  "editor/data_windows/chara_pages.cpp", "editor/data_windows/chara_pages.h",
                  "editor/data_windows/item_effect_page.cpp", "editor/data_windows/item_effect_page.h"],
        "tests": ["test_editor_data_windows"],
    },
    "rc-names": {
        "files": ["tools/rc/rc_compiler.cpp"],
        "tests": ["test_resources"],
    },
    "option-table": {
        "files": ["editor/data_windows/prj_option.cpp"],
        "tests": ["test_editor_data_windows"],
    },
    "cmd-blocks": {
        "files": ["editor/flows/cmd_blocks.h", "editor/flows/cmd_blocks.cpp"],
        "tests": ["test_editor_flows"],
    },
    "shot-action-summon": {
        "files": ["editor/flows/cmd_shot_page.cpp", "editor/flows/cmd_action_pages.cpp",
                  "editor/flows/cmd_summon_pages.cpp"],
        "tests": ["test_editor_flows", "test_editor_flows_play"],
    },
    "world-map": {
        "files": ["editor/world_map/world_event_dlg.cpp", "editor/world_map/world_event_palette.cpp",
                  "editor/world_map/world_map_settings.cpp"],
        "tests": ["test_editor_world_map", "test_editor_app:WorldMap"],
    },
    "kind-chooser": {
        "files": ["editor/flows/kind_chooser.h", "editor/pages/kind_chooser.h",
                  "editor/data_windows/item_effect_chooser.cpp", "editor/data_windows/item_effect_chooser.h"],
        "tests": ["test_editor_flows", "test_editor_data_windows"],
    },
    "anime-rows": {
        "files": ["editor/database/db_anime_draw.cpp", "editor/database/db_anime_draw.h",
                  "editor/database/db_anime_pattern_dlg.cpp", "editor/database/db_anime_pattern_dlg.h",
                  "editor/database/db_anime_set_page.cpp", "editor/database/db_anime_page.cpp"],
        "tests": ["test_editor_database", "test_editor_database_play"],
    },
    "status-pages": {
        "files": ["editor/flows/cmd_status_pages.cpp", "editor/flows/cmd_status_pages.h",
                  "editor/flows/status_sentence.cpp", "editor/flows/status_sentence.h"],
        "tests": ["test_editor_flows"],
    },
    "flow-page": {
        "files": ["editor/data_windows/chara_flow_page.cpp", "editor/data_windows/chara_flow_page.h",
                  "editor/pages/record_list_row.h"],
        "tests": ["test_editor_data_windows", "test_editor_sheet_play:CharaFlow"],
    },
    "fillers": {
        "files": ["controls/fillers.cpp", "editor/services/fillers.cpp"],
        "tests": [("controls/fillers.cpp", "test_controls"),
                  ("editor/services/fillers.cpp", "test_editor_services")],
    },
    "dialogs": {
        "files": ["editor/data_windows/new_stage_dlg.cpp", "editor/data_windows/palette_move_dlg.cpp",
                  "editor/data_windows/stage_options_dlg.cpp", "editor/app/bmp_convert.cpp"],
        "tests": ["test_editor_data_windows", "test_editor_app:BmpConvert"],
    },
}

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# ---- the operators (pure: text in, candidates and changed lines out) ----

ID_NAME = re.compile(r"\b(ID[A-Z]?_[A-Z0-9_]+)\b")
INT_LITERAL = re.compile(r"(?<![\w.'])(\d+)(?![\w.'])")
REL = re.compile(r"==|!=|<=|>=|(?<= )<(?= )|(?<= )>(?= )")
REL_FLIP = {"==": "!=", "!=": "==", "<": ">=", ">=": "<", ">": "<=", "<=": ">"}
BOOL = re.compile(r"\b(true|false)\b")
# A statement that is a call: a name (with members, scopes, ->) and its parentheses, from
# the line's start; a declaration (two names) or a keyword does not match.
CALL_START = re.compile(r"^(\s*)(?:[A-Za-z_]\w*(?:::|\.|->))*[A-Za-z_]\w*(?:<[\w:, ]*>)?\(")
NOT_CALLS = {"if", "for", "while", "switch", "return", "sizeof", "static_assert", "catch", "assert",
             "decltype", "alignof", "noexcept", "co_return", "throw", "delete", "case", "do", "else"}
RC_CONTROL = re.compile(r"^\s*control\s+\w+\s+(?:[A-Za-z_]\w*\s+)?(\d+)\b")


def code_masks(lines):
    """For each line, a string of its length: 'c' where the character is code, ' ' where it
    is in a comment, a string or a character literal. Preprocessor lines are all blank."""
    masks, in_block = [], False
    for line in lines:
        mask = []
        i, n = 0, len(line)
        if not in_block and line.lstrip().startswith("#"):
            masks.append(" " * n)
            continue
        while i < n:
            if in_block:
                end = line.find("*/", i)
                if end < 0:
                    mask.append(" " * (n - i))
                    i = n
                else:
                    mask.append(" " * (end + 2 - i))
                    i, in_block = end + 2, False
            elif line.startswith("//", i):
                mask.append(" " * (n - i))
                i = n
            elif line.startswith("/*", i):
                in_block = True
                mask.append("  ")
                i += 2
            elif line[i] in "\"'" and not (line[i] == "'" and i > 0 and line[i - 1].isalnum()):
                quote, j = line[i], i + 1
                while j < n and line[j] != quote:
                    j += 2 if line[j] == "\\" else 1
                j = min(j + 1, n)
                mask.append(" " * (j - i))
                i = j
            else:
                mask.append("c")
                i += 1
        masks.append("".join(mask))
    return masks


def in_code(mask, start, end):
    return all(c == "c" for c in mask[start:end])


def control_numbers(rc_texts):
    """The numbers the resource scripts give their controls."""
    found = set()
    for text in rc_texts:
        for line in text.splitlines():
            match = RC_CONTROL.match(line)
            if match:
                found.add(int(match.group(1)))
    return found


def id_orders(lines, masks, numbers):
    """The control ids of a file in the order they first appear: names by their prefix
    (IDC_, IDD_, ...), and the numbers that are control numbers."""
    orders = {}
    for line, mask in zip(lines, masks):
        for match in ID_NAME.finditer(line):
            if in_code(mask, match.start(), match.end()):
                kind = match.group(1).split("_", 1)[0]
                order = orders.setdefault(kind, [])
                if match.group(1) not in order:
                    order.append(match.group(1))
        for match in INT_LITERAL.finditer(line):
            if in_code(mask, match.start(), match.end()) and int(match.group(1)) in numbers:
                order = orders.setdefault("number", [])
                if match.group(1) not in order:
                    order.append(match.group(1))
    return orders


def call_span(lines, masks, index):
    """The lines a call statement starting at line index takes (its parentheses closed and
    a ';' after them), or None when the line does not start one."""
    match = CALL_START.match(lines[index])
    if not match or not in_code(masks[index], 0, match.end()):
        return None
    name = re.match(r"\s*([A-Za-z_]\w*)", lines[index]).group(1)
    if name in NOT_CALLS:
        return None
    prev = index - 1
    while prev >= 0 and not masks[prev].strip():
        prev -= 1
    if prev >= 0:
        tail = "".join(c for c, m in zip(lines[prev], masks[prev]) if m == "c").rstrip()
        if tail and not (tail[-1] in ";{}:)" or tail.endswith("else")):
            return None  # the line continues an expression
    depth, seen_open = 0, False
    for j in range(index, min(index + 12, len(lines))):
        for k, ch in enumerate(lines[j]):
            if masks[j][k] != "c":
                continue
            if ch == "(":
                depth, seen_open = depth + 1, True
            elif ch == ")":
                depth -= 1
            elif ch == ";" and depth == 0 and seen_open:
                rest = "".join(c for c, m in zip(lines[j][k + 1:], masks[j][k + 1:]) if m == "c")
                return (index, j) if not rest.strip() else None
            elif depth == 0 and seen_open and ch in "{=?":
                return None  # an assignment, a lambda's body or a choice, not a lone call
    return None


def candidates(path, text, numbers):
    """Every mutation place of one file: (path, line index, operator, column, old, new)."""
    lines = text.split("\n")
    masks = code_masks(lines)
    orders = id_orders(lines, masks, numbers)
    found = []
    for index, (line, mask) in enumerate(zip(lines, masks)):
        if not mask.strip():
            continue
        for match in ID_NAME.finditer(line):
            if not in_code(mask, match.start(), match.end()):
                continue
            order = orders[match.group(1).split("_", 1)[0]]
            if len(order) > 1:
                following = order[(order.index(match.group(1)) + 1) % len(order)]
                found.append((path, index, "id", match.start(), match.group(1), following))
        for match in INT_LITERAL.finditer(line):
            if not in_code(mask, match.start(), match.end()):
                continue
            value = match.group(1)
            if int(value) in numbers and len(orders.get("number", [])) > 1:
                order = orders["number"]
                following = order[(order.index(value) + 1) % len(order)]
                found.append((path, index, "id", match.start(), value, following))
            elif not (len(value) > 1 and value.startswith("0")):
                found.append((path, index, "int", match.start(), value, None))
        for match in REL.finditer(line):
            if in_code(mask, match.start(), match.end()):
                found.append((path, index, "rel", match.start(), match.group(0), REL_FLIP[match.group(0)]))
        for match in BOOL.finditer(line):
            if in_code(mask, match.start(), match.end()):
                swapped = "false" if match.group(1) == "true" else "true"
                found.append((path, index, "bool", match.start(), match.group(1), swapped))
        span = call_span(lines, masks, index)
        if span:
            found.append((path, index, "call", 0, "\n".join(lines[span[0]:span[1] + 1]).strip(), span[1]))
    return found


def apply(text, candidate, rng_bit=1):
    """The file's text with one candidate applied, and a line saying what changed.
    rng_bit (1 or -1) is the direction of an integer literal's step."""
    _, index, operator, column, old, new = candidate
    lines = text.split("\n")
    line = lines[index]
    if operator == "call":
        indent = line[:len(line) - len(line.lstrip())]
        lines[index] = indent + ";"
        for j in range(index + 1, new + 1):
            lines[j] = ""
        change = "removed: " + " ".join(old.split())
    else:
        if operator == "int":
            new = str(int(old) + rng_bit)
        assert line[column:column + len(old)] == old
        lines[index] = line[:column] + new + line[column + len(old):]
        change = f"{old} -> {new}"
    return "\n".join(lines), change


def draw(all_candidates, seed, count):
    """COUNT candidates drawn by the seed, each with its literal's step."""
    rng = random.Random(seed)
    chosen = rng.sample(all_candidates, min(count, len(all_candidates)))
    return [(c, rng.choice((1, -1))) for c in chosen]


# ---- the build and the runs ----

def log(message):
    print(message, flush=True)


def run(command, cwd=None, timeout=None, env=None):
    """Runs a command in a process group of its own; returns (status, output), status None
    when it ran past timeout (its whole group is then ended)."""
    process = subprocess.Popen(command, cwd=cwd, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                               text=True, errors="replace", start_new_session=True)
    try:
        output, _ = process.communicate(timeout=timeout)
        return process.returncode, output
    except subprocess.TimeoutExpired:
        os.killpg(process.pid, signal.SIGKILL)
        output, _ = process.communicate()
        return None, output
    except BaseException:
        os.killpg(process.pid, signal.SIGKILL)
        process.wait()
        raise


def resolve_set(name, source):
    spec = SETS[name]
    files = [f for f in spec["files"] if os.path.isfile(os.path.join(source, f))]
    tests = []
    for entry in spec["tests"]:
        if isinstance(entry, tuple):
            if os.path.isfile(os.path.join(source, entry[0])):
                tests.append(entry[1])
        else:
            tests.append(entry)
    return files, tests


def ctest_entries(build, program):
    """The ctest entries of one built test program (cmake/QmGTestSuites.cmake writes them)."""
    found = glob.glob(os.path.join(build, "**", f"{program}_tests.cmake"), recursive=True)
    if not found:
        return []
    with open(found[0], encoding="utf-8") as f:
        return re.findall(r"^add_test\(\[(=*)\[(.*?)\]\1\]", f.read(), re.M)


def test_regex(build, tests):
    """A ctest -R expression that picks exactly the chosen entries of the programs."""
    names = []
    for item in tests:
        program, _, pattern = item.partition(":")
        entries = [e[1] for e in ctest_entries(build, program)]
        if pattern:
            entries = [e for e in entries if re.search(pattern, e)]
        if not entries:
            sys.exit(f"mutate: no tests of {item} in the build")
        names += entries
    return "^(" + "|".join(re.sub(r"([][.*+?^$()|\\])", r"\\\1", n) for n in names) + ")$"


class Worktree:
    """The revision checked out and configured under a temporary folder."""

    def __init__(self, rev, jobs, keep):
        self.repo = REPO
        self.top = tempfile.mkdtemp(prefix="qm-mutate-")
        self.source = os.path.join(self.top, "src")
        self.build = os.path.join(self.top, "build")
        self.jobs, self.keep = jobs, keep
        status, output = run(["git", "-C", self.repo, "worktree", "add", "--detach", self.source, rev])
        if status != 0:
            shutil.rmtree(self.top, ignore_errors=True)
            sys.exit(f"mutate: git worktree add failed:\n{output}")
        self.env = dict(os.environ, CCACHE_BASEDIR=self.top, CCACHE_NOHASHDIR="1")

    def configure(self):
        command = ["cmake", "-S", self.source, "-B", self.build, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Debug",
                   "-DQM_SANITIZE=OFF", "-DQM_UNITY_LIBRARIES=OFF", "-DQM_TEST_UNITY_BATCH=8"]
        if shutil.which("ccache"):
            command += ["-DCMAKE_CXX_COMPILER_LAUNCHER=ccache", "-DCMAKE_C_COMPILER_LAUNCHER=ccache"]
        status, output = run(command, env=self.env)
        if status != 0:
            self.close()
            sys.exit(f"mutate: configure failed:\n{output[-4000:]}")

    def make(self, targets):
        return run(["ninja", "-C", self.build, f"-j{self.jobs}"] + targets, env=self.env, timeout=1800)

    def close(self):
        if self.keep:
            log(f"kept: {self.top}")
            return
        run(["git", "-C", self.repo, "worktree", "remove", "--force", self.source])
        shutil.rmtree(self.top, ignore_errors=True)
        run(["git", "-C", self.repo, "worktree", "prune"])


def run_tests(tree, regex, timeout):
    command = ["ctest", "--test-dir", tree.build, "-R", regex, "-j4", "--no-tests=error", "--stop-on-failure"]
    start = time.monotonic()
    status, output = run(command, env=tree.env, timeout=timeout)
    return status, output, time.monotonic() - start


BASELINES = {}  # the unchanged run's time of each choice of tests


def check_set(tree, name, files, tests, seed, count, timeout, results):
    """Draws and runs one set's mutants, its figures added to results as they come."""
    targets = sorted({t.partition(":")[0] for t in tests})
    numbers = control_numbers(open(p, encoding="utf-8", errors="replace").read()
                              for p in glob.glob(os.path.join(tree.source, "resources", "*.rc")))
    originals, pool = {}, []
    for path in files:
        with open(os.path.join(tree.source, path), encoding="utf-8", newline="") as f:
            originals[path] = f.read()
        pool += candidates(path, originals[path], numbers)
    log(f"\n== {name}: {', '.join(files)}; tests {', '.join(tests)}; {len(pool)} places")
    status, output = tree.make(targets)
    if status != 0:
        sys.exit(f"mutate: the unchanged revision does not build:\n{output[-4000:]}")
    regex = test_regex(tree.build, tests)
    if regex in BASELINES:
        took = BASELINES[regex]
    else:
        status, output, took = run_tests(tree, regex, None)
        if status != 0:
            sys.exit(f"mutate: the tests fail on the unchanged revision:\n{output[-4000:]}")
        BASELINES[regex] = took
    bound = timeout or max(60.0, 3 * took)
    log(f"   unchanged: tests pass in {took:.0f} s; a mutant's run is bounded at {bound:.0f} s")
    figures = {"made": 0, "compiled": 0, "killed": 0, "survivors": []}
    results.append((name, figures))
    for candidate, step in draw(pool, seed, count):
        path, index = candidate[0], candidate[1]
        mutated, change = apply(originals[path], candidate, step)
        figures["made"] += 1
        where = f"{path}:{index + 1}"
        try:
            with open(os.path.join(tree.source, path), "w", encoding="utf-8", newline="") as f:
                f.write(mutated)
            status, _ = tree.make(targets)
            if status != 0:
                log(f"   did not compile  {where}  [{candidate[2]}] {change}")
                continue
            figures["compiled"] += 1
            status, _, took = run_tests(tree, regex, bound)
            if status == 0:
                figures["survivors"].append(f"{where}  [{candidate[2]}] {change}")
                log(f"   survived         {where}  [{candidate[2]}] {change}")
            else:
                figures["killed"] += 1
                outcome = "killed (time)" if status is None else "killed"
                log(f"   {outcome:<16} {where}  [{candidate[2]}] {change}  ({took:.0f} s)")
        finally:
            with open(os.path.join(tree.source, path), "w", encoding="utf-8", newline="") as f:
                f.write(originals[path])


def ratio(figures):
    if not figures["compiled"]:
        return "-"
    return f"{figures['killed']}/{figures['compiled']} ({100 * figures['killed'] / figures['compiled']:.0f} %)"


def report(rev, seed, count, results):
    log(f"\nrevision {rev}, seed {seed}, count {count}")
    log(f"{'set':<20} {'made':>5} {'compiled':>9} {'killed':>7} {'survived':>9}   killed/compiled")
    total = {"made": 0, "compiled": 0, "killed": 0, "survivors": []}
    for name, figures in results:
        log(f"{name:<20} {figures['made']:>5} {figures['compiled']:>9} {figures['killed']:>7} "
            f"{len(figures['survivors']):>9}   {ratio(figures)}")
        for key in ("made", "compiled", "killed"):
            total[key] += figures[key]
        total["survivors"] += figures["survivors"]
    if len(results) > 1:
        log(f"{'all':<20} {total['made']:>5} {total['compiled']:>9} {total['killed']:>7} "
            f"{len(total['survivors']):>9}   {ratio(total)}")
    if total["survivors"]:
        log("\nsurvivors:")
        for line in total["survivors"]:
            log(f"  {line}")


# ---- the self-test of the operators ----

def self_test():
    numbers = {1117, 1113, 1114}
    text = "\n".join([
        '#include "a.h"',                                              # 0: skipped
        "// IDC_A == 1 true",                                          # 1: comment
        "void f() {",                                                  # 2
        "  m_Rows.Check(IDC_A, &x.m_bOn);",                            # 3: id, call
        "  m_Rows.Edit(IDC_B, &x.m_n, int16_t{0}, int16_t{99},",       # 4: id, int x2, call
        "              IDC_B_SPIN, int16_t{1});",                      # 5: id, int
        "  if (a == b && c < d) Show(true);",                          # 6: rel x2, bool
        '  Say("x == y", 2);  /* 3 */',                                # 7: int, call
        "  WORD n = 1117, m = 1113;",                                  # 8: id numbers
        "  V<int> v = Make<int>(1);",                                  # 9: int only
        "  return n >= 0;",                                            # 10: rel, int
        "}",
    ])
    found = candidates("a.cpp", text, numbers)
    by_line = {}
    for c in found:
        by_line.setdefault(c[1], []).append(c[2])
    expect = {3: ["id", "call"], 4: ["id", "int", "int", "call"], 5: ["id", "int"],
              6: ["rel", "rel", "bool"], 7: ["int", "call"], 8: ["id", "id"], 9: ["int"], 10: ["int", "rel"]}
    failures = []
    for index, operators in expect.items():
        if sorted(by_line.get(index, [])) != sorted(operators):
            failures.append(f"line {index}: {sorted(by_line.get(index, []))}, expected {sorted(operators)}")
    for index in by_line:
        if index not in expect:
            failures.append(f"line {index}: unexpected {by_line[index]}")

    def applied(line, operator, step=1, nth=0):
        chosen = [c for c in found if c[1] == line and c[2] == operator][nth]
        return apply(text, chosen, step)[0].split("\n")

    checks = [
        (applied(3, "id")[3], "  m_Rows.Check(IDC_B, &x.m_bOn);"),         # the next name
        (applied(5, "id")[5], "              IDC_A, int16_t{1});"),        # wraps to the first
        (applied(8, "id", nth=1)[8], "  WORD n = 1117, m = 1117;"),        # 1113 -> next is 1117
        (applied(8, "id")[8], "  WORD n = 1113, m = 1113;"),
        (applied(6, "rel")[6], "  if (a != b && c < d) Show(true);"),
        (applied(6, "rel", nth=1)[6], "  if (a == b && c >= d) Show(true);"),
        (applied(10, "rel")[10], "  return n < 0;"),
        (applied(6, "bool")[6], "  if (a == b && c < d) Show(false);"),
        (applied(4, "int", -1)[4], "  m_Rows.Edit(IDC_B, &x.m_n, int16_t{-1}, int16_t{99},"),
        (applied(4, "int", 1, 1)[4], "  m_Rows.Edit(IDC_B, &x.m_n, int16_t{0}, int16_t{100},"),
        (applied(4, "call")[4:6], ["  ;", ""]),                             # both lines go
        (applied(7, "call")[7], "  ;"),
    ]
    for got, want in checks:
        if got != want:
            failures.append(f"got {got!r}, expected {want!r}")
    # The draw is the seed's alone.
    if draw(found, 7, 5) != draw(found, 7, 5) or draw(found, 7, 5) == draw(found, 8, 5):
        failures.append("the draw does not follow the seed")
    rc = 'dialog X 1 at 0 0 9 9\n  control check IDC_A 1117 "a" at 1 1 1 1\n  control edit 1113 "" at 1 1 1 1\n'
    if control_numbers([rc]) != {1117, 1113}:
        failures.append(f"control numbers: {control_numbers([rc])}")
    for failure in failures:
        print(failure)
    print(f"mutate self-test: {len(failures)} faults")
    return 1 if failures else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--rev", help="the git revision to check")
    parser.add_argument("--files", nargs="+", default=[], help="source files, relative to the repository")
    parser.add_argument("--set", nargs="+", default=[], choices=sorted(SETS) + ["all"], help="named sets")
    parser.add_argument("--tests", nargs="+", default=[], help="test programs, each PROGRAM or PROGRAM:REGEX")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--count", type=int, default=10, help="mutants per set (or of the files)")
    parser.add_argument("--jobs", type=int, default=3, help="parallel build jobs")
    parser.add_argument("--timeout", type=float, help="seconds a mutant's tests may take (default: 3 times "
                        "the unchanged run, at least 60)")
    parser.add_argument("--keep", action="store_true", help="leave the temporary worktree and build")
    parser.add_argument("--list-sets", action="store_true")
    parser.add_argument("--self-test", action="store_true", help="check the operators and end")
    args = parser.parse_args()
    if args.self_test:
        return self_test()
    if args.list_sets:
        for name, spec in SETS.items():
            tests = [t if isinstance(t, str) else t[1] for t in spec["tests"]]
            print(f"{name}: {' '.join(spec['files'])}  [{' '.join(tests)}]")
        return 0
    if not args.rev or not (args.files or args.set):
        parser.error("--rev and --files or --set are needed")
    if args.files and not args.tests:
        parser.error("--files needs --tests")
    rev = subprocess.run(["git", "-C", REPO, "rev-parse", "--verify", args.rev + "^{commit}"], capture_output=True,
                         text=True)
    if rev.returncode != 0:
        parser.error(f"no revision {args.rev}")
    names = sorted(SETS) if "all" in args.set else args.set

    def stop(signum, frame):
        raise KeyboardInterrupt

    # Ended early, the run still restores the file, reports what it has and cleans up.
    signal.signal(signal.SIGTERM, stop)
    tree = Worktree(rev.stdout.strip(), args.jobs, args.keep)
    results = []
    try:
        log(f"worktree of {args.rev} in {tree.source}; configuring")
        tree.configure()
        if args.files:
            missing = [f for f in args.files if not os.path.isfile(os.path.join(tree.source, f))]
            if missing:
                sys.exit(f"mutate: not at {args.rev}: {' '.join(missing)}")
            check_set(tree, "files", args.files, args.tests, args.seed, args.count, args.timeout, results)
        for name in names:
            files, tests = resolve_set(name, tree.source)
            if args.tests:
                tests = args.tests
            if not files:
                log(f"\n== {name}: none of its files at {args.rev}")
                continue
            check_set(tree, name, files, tests, args.seed, args.count, args.timeout, results)
    except KeyboardInterrupt:
        log("\nstopped: the figures below are of the mutants run so far")
    finally:
        if results:
            report(args.rev, args.seed, args.count, results)
        tree.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
