#!/usr/bin/env python3
"""Lists the functions longer than a limit (from the line of a body's opening brace to the
line of its closing brace) and the files longer than a limit, in the folders and files given.

  python3 scripts/long-code.py [--function-lines N] [--file-lines M] [--except PATH]... FOLDER_OR_FILE...

Defaults: 120 and 1,500 lines. Exits 1 when it lists anything. A brace counter, not a
parser: comments, strings, character literals and preprocessor lines are blanked first;
a brace opens a function body when what precedes it (since the last ';', '{' or '}')
ends in a parameter list and is not a control statement, a class or an initialiser.
Lambdas and local classes count as part of the function around them.
"""
import argparse
import os
import re
import sys

CONTROL = re.compile(r'^(if|for|while|switch|catch|do|else|return|try)\b')
SCOPE = re.compile(r'\b(namespace|class|struct|union|enum)\b[^()]*$|extern\s*"C"\s*$')
SOURCES = ('.cpp', '.h', '.hpp', '.cc')


def blank(src):
    """The source with comments, strings and character literals blanked (lines kept)."""
    out = []
    i, n = 0, len(src)
    while i < n:
        c = src[i]
        if src.startswith('//', i):
            j = src.find('\n', i)
            j = n if j < 0 else j
            out.append(' ' * (j - i))
            i = j
        elif src.startswith('/*', i):
            j = src.find('*/', i + 2)
            j = n if j < 0 else j + 2
            out.append(''.join(ch if ch == '\n' else ' ' for ch in src[i:j]))
            i = j
        elif src.startswith('R"', i) and (i == 0 or not (src[i - 1].isalnum() or src[i - 1] == '_')):
            m = re.match(r'R"([^(]*)\(', src[i:])
            delim = ')' + (m.group(1) if m else '') + '"'
            j = src.find(delim, i)
            j = n if j < 0 else j + len(delim)
            out.append(''.join(ch if ch == '\n' else ' ' for ch in src[i:j]))
            i = j
        elif c == '"' or (c == "'" and not (i > 0 and src[i - 1].isalnum())):  # 1'000 is a digit separator
            j = i + 1
            while j < n and src[j] != c and src[j] != '\n':
                j += 2 if src[j] == '\\' else 1
            out.append(c + ' ' * (j - i - 1) + c)
            i = j + 1
        else:
            out.append(c)
            i += 1
    return re.sub(r'^[ \t]*#.*$', '', ''.join(out), flags=re.M)


def functions(text):
    """(first line, last line, text before the body) of each function body."""
    stack = []
    header_start, line = 0, 1
    for i, c in enumerate(text):
        if c == '\n':
            line += 1
        elif c == '{':
            header = ' '.join(text[header_start:i].split())
            if any(kind == 'function' for kind, _, _ in stack):
                kind = 'block'
            elif SCOPE.search(header):
                kind = 'scope'
            elif (re.search(r'\)[^()]*$', header) and not CONTROL.match(header) and
                  not re.search(r'=\s*$', header)):
                kind = 'function'
            else:
                kind = 'block'
            stack.append((kind, line, header))
            header_start = i + 1
        elif c == '}':
            if stack:
                kind, first, header = stack.pop()
                if kind == 'function':
                    yield first, line, header
            header_start = i + 1
        elif c == ';':
            header_start = i + 1


def name_of(header):
    m = re.search(r'(operator\s*[^\s(]+|[~\w:]+)\s*\(', header)
    return m.group(1) if m else header[:60]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('--function-lines', type=int, default=120)
    parser.add_argument('--file-lines', type=int, default=1500)
    parser.add_argument('--except', dest='exempt', action='append', default=[],
                        help='a file whose length is allowed (its functions still count)')
    parser.add_argument('folders', nargs='+')
    args = parser.parse_args()
    found = []
    paths = []
    for folder in args.folders:
        if os.path.isfile(folder):
            paths.append(os.path.normpath(folder))
        for root, _, names in os.walk(folder):
            paths.extend(os.path.normpath(os.path.join(root, n)) for n in sorted(names) if n.endswith(SOURCES))
    for path in paths:
        with open(path, encoding='utf-8', errors='replace') as f:
            src = f.read()
        lines = src.count('\n')
        if lines > args.file_lines and path not in map(os.path.normpath, args.exempt):
            found.append((lines, f'{path}: file of {lines} lines'))
        for first, last, header in functions(blank(src)):
            length = last - first + 1
            if length > args.function_lines:
                found.append((length, f'{path}:{first}: {name_of(header)}, {length} lines'))
    for _, text in sorted(found, reverse=True):
        print(text)
    return 1 if found else 0


if __name__ == '__main__':
    sys.exit(main())
