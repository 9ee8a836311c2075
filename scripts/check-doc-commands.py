#!/usr/bin/env python3
"""Checks that every program or script the documents show still exists.

    check-doc-commands.py --root DIR --programs FILE [DOCUMENT.md ...]

Reads README.md and docs/*.md under DIR (or the documents given). Every fenced code block
carries a tag: `sh` for commands a reader types, `text` for output, tables and layouts. In
an `sh` block each command is looked at (after `env`, `sudo`, `taskset -c N`, `bash` and
the like): a path inside the repository (`scripts/test.sh`) must be there; a program in a
build folder (`build/release/bin/quillmoor-editor`), or one named bare that looks like one
of ours (`quillmoor-*`, `bench_*`, `test_*`), must be a program the build makes (FILE lists
the build's executable targets, one a line). Inline code in the text that starts with a
script path or one of our programs is checked the same way, and a link to a file of the
repository must lead to one. Commands of the system
(cmake, ninja, awk) are left alone. Prints each fault with its file and line, then one
summary line, and exits 1 when there are faults.
"""
import argparse
import glob
import os
import re
import shlex
import sys

SEPARATORS = {"|", "||", "&&", ";", "(", ")", "$", "&", "$("}
# Words that run the command after them: their own options (and the option's argument,
# where one is named here) are passed over.
WRAPPERS = {"env": set(), "sudo": set(), "nice": {"-n"}, "exec": set(), "time": set(),
            "taskset": {"-c"}, "bash": set(), "sh": set(), "python3": set(), "xvfb-run": {"-a"}}
OURS = re.compile(r"^(quillmoor-[\w-]+|bench_\w+|test_\w+)$")
ASSIGNMENT = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*=")


def commands_of(line):
    """The words in command position of one shell line."""
    try:
        lexer = shlex.shlex(line, posix=True, punctuation_chars=True)
        lexer.whitespace_split = True
        lexer.commenters = "#"
        words = list(lexer)
    except ValueError:
        return []
    found, expect = [], True
    options, skip_next = None, False  # options: those of the wrapper just read
    redirect = False
    for word in words:
        if redirect:  # the file a redirection names
            redirect = False
            continue
        if set(word) <= set("<>&") and ("<" in word or ">" in word):
            redirect = True
            continue
        if word in SEPARATORS or set(word) <= set("|&;()$<>"):
            expect, options, skip_next = True, None, False
            continue
        if not expect:
            continue
        if skip_next:
            skip_next = False
        elif ASSIGNMENT.match(word):
            pass
        elif word in WRAPPERS:
            options = WRAPPERS[word]
        elif word.startswith("-") and options is not None:
            skip_next = word in options
        else:
            found.append(word)
            expect, options = False, None
    return found


class Checker:
    def __init__(self, root, programs):
        self.root = root
        self.programs = programs
        self.faults = []

    def fault(self, where, text):
        self.faults.append(f"{where}: {text}")

    def check_word(self, word, where, inline):
        name = os.path.basename(word)
        if "/" in word:
            if re.match(r"^build[^/]*/", word):
                if name not in self.programs:
                    self.fault(where, f"{word}: no program {name} in the build")
            elif not inline or word.startswith("scripts/"):
                if not os.path.exists(os.path.join(self.root, word)):
                    self.fault(where, f"{word}: not in the repository")
        elif OURS.match(word) and word not in self.programs:
            self.fault(where, f"{word}: no program {word} in the build")

    def check_document(self, path, shown):
        with open(path, encoding="utf-8") as f:
            lines = f.read().split("\n")
        tag, pending, start, opened = None, "", 0, 0
        for number, line in enumerate(lines, 1):
            where = f"{shown}:{number}"
            fence = re.match(r"^\s*```(.*)$", line)
            if fence:
                if tag is None:
                    tag, opened = fence.group(1).strip(), number
                    if tag not in ("sh", "text"):
                        self.fault(where, "a code block needs the tag sh (commands) or text")
                else:
                    tag = None
                continue
            if tag == "sh":
                if line.endswith("\\"):
                    pending += line[:-1] + " "
                    start = start or number
                    continue
                for word in commands_of(pending + line):
                    self.check_word(word, f"{shown}:{start or number}", inline=False)
                pending, start = "", 0
            elif tag is None:
                for target in re.findall(r"\]\(([^)#]+)(?:#[^)]*)?\)", line):
                    if "://" not in target and not os.path.exists(os.path.join(os.path.dirname(path), target)):
                        self.fault(where, f"{target}: the link leads nowhere")
                for span in re.findall(r"`([^`]+)`", line):
                    first = commands_of(span)[:1]
                    if first and (first[0].startswith("scripts/") or OURS.match(os.path.basename(first[0]))):
                        self.check_word(first[0], where, inline=True)
        if tag is not None:
            self.fault(f"{shown}:{opened}", "a code block is not closed")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--programs", required=True)
    parser.add_argument("documents", nargs="*")
    args = parser.parse_args()
    with open(args.programs, encoding="utf-8") as f:
        programs = {line.strip() for line in f if line.strip()}
    documents = args.documents or [os.path.join(args.root, "README.md")] + sorted(
        glob.glob(os.path.join(args.root, "docs", "*.md")))
    checker = Checker(args.root, programs)
    for document in documents:
        checker.check_document(document, os.path.relpath(document, args.root))
    for fault in checker.faults:
        print(fault)
    print(f"documents: {len(documents)} read, {len(checker.faults)} faults")
    return 1 if checker.faults else 0


if __name__ == "__main__":
    sys.exit(main())
