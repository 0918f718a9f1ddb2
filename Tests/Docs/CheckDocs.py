#!/usr/bin/env python3
"""Checks the README and the pages under docs/ against the tree they describe.

  CheckDocs.py links --root SRC
      Every relative link (inline, image or reference definition) outside
      code names a file or folder of the tree; a '#anchor' on a Markdown page
      names one of its headings (or an HTML id).
  CheckDocs.py examples --root SRC --tool VESK_COLOR --oiiotool OIIOTOOL --scratch DIR
      Every fenced block marked '<!-- checked ... -->' runs: each '$ ' line
      (with its '\\' continuation lines) goes to bash in a fresh scratch
      folder, with the tool's folder first on PATH. It must exit with 0, and
      the lines shown under it must be what it prints ('...' ends what is
      compared). The mark may name the inputs the block needs:
      '<!-- checked; inputs: plate.exr shot/plate.0001.exr graded/ -->' (a
      trailing '/' is a folder; a path of the source tree is copied; any
      other is made with oiiotool from its extension).
  CheckDocs.py dependencies --root SRC
      The README's dependency table names exactly the packages of
      scripts/install-deps.sh, the optional ones marked '(optional)'.

Exits with 1 and one line per fault (file:line: what) when anything fails.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys

FENCE = re.compile(r"^ {0,3}(`{3,}|~{3,})")
ATX_HEADING = re.compile(r"^ {0,3}(#{1,6})[ \t]+(.*?)[ \t]*#*[ \t]*$")
SETEXT_UNDERLINE = re.compile(r"^ {0,3}(=+|-+)[ \t]*$")
CODE_SPAN = re.compile(r"(`+)(.+?)\1")
HTML_COMMENT = re.compile(r"<!--.*?-->", re.S)
INLINE_LINK = re.compile(r"!?\[(?:[^\[\]]|\[[^\[\]]*\])*\]\(\s*<?([^()\s<>]*)>?(?:\s+(?:\"[^\"]*\"|'[^']*'))?\s*\)")
REFERENCE_DEFINITION = re.compile(r"^ {0,3}\[[^\]]+\]:\s*<?(\S+?)>?(?:\s|$)")
HTML_ID = re.compile(r"<[^>]*\b(?:id|name)\s*=\s*\"([^\"]+)\"")
SCHEME = re.compile(r"^[A-Za-z][A-Za-z0-9+.-]*:")
LINE_ANCHOR = re.compile(r"^L\d+(-L\d+)?$")
CHECKED_MARK = re.compile(r"^\s*<!--\s*checked\b(.*?)-->\s*$")


def pages(root):
    """README.md and docs/*.md, as paths relative to root."""
    docs = os.path.join(root, "docs")
    found = ["README.md"]
    if os.path.isdir(docs):
        found += sorted("docs/" + name for name in os.listdir(docs) if name.endswith(".md"))
    return found


def read_lines(path):
    with open(path, encoding="utf-8") as stream:
        return stream.read().split("\n")


def outside_code(lines):
    """(line number, text) of the lines outside fenced blocks."""
    fence = None
    for number, line in enumerate(lines, 1):
        match = FENCE.match(line)
        if fence:
            if match and match.group(1)[0] == fence[0] and len(match.group(1)) >= len(fence):
                fence = None
            continue
        if match:
            fence = match.group(1)
            continue
        yield number, line


def slug(heading):
    """The anchor GitHub gives a heading: links reduced to their text, then
    lower case, punctuation dropped (letters, digits, '_', '-' and spaces
    kept), spaces turned into '-'."""
    text = re.sub(r"!?\[([^\]]*)\]\([^)]*\)", r"\1", heading)
    text = re.sub(r"<[^>]+>", "", text)
    text = text.strip().lower()
    text = re.sub(r"[^\w\- ]", "", text)
    return text.replace(" ", "-")


def anchors(lines):
    """Every anchor a page defines: its headings' slugs (repeats numbered
    -1, -2, ... as GitHub does) and its HTML ids."""
    found = set()
    counts = {}
    previous = ""
    for number, line in outside_code(lines):
        heading = None
        match = ATX_HEADING.match(line)
        if match:
            heading = match.group(2)
        elif (SETEXT_UNDERLINE.match(line) and previous.strip()
              and not re.match(r"^\s*([|#>*+-]|\d+\.)", previous)):
            heading = previous
        if heading is not None:
            base = slug(heading)
            count = counts.get(base, 0)
            found.add(base if count == 0 else "%s-%d" % (base, count))
            counts[base] = count + 1
        found.update(HTML_ID.findall(line))
        previous = line
    return found


def links(lines):
    """(line number, target) of every link outside code and comments."""
    for number, line in outside_code(lines):
        line = CODE_SPAN.sub("code", line)
        line = HTML_COMMENT.sub("", line)
        for match in INLINE_LINK.finditer(line):
            yield number, match.group(1)
        match = REFERENCE_DEFINITION.match(line)
        if match:
            yield number, match.group(1)


def check_links(root):
    faults = []
    anchor_cache = {}
    real_root = os.path.realpath(root)
    for page in pages(root):
        lines = read_lines(os.path.join(root, page))
        for number, target in links(lines):
            if not target or SCHEME.match(target):
                continue
            where = "%s:%d: link '%s'" % (page, number, target)
            path, _, anchor = target.partition("#")
            resolved = os.path.normpath(os.path.join(root, os.path.dirname(page), path)) if path else os.path.join(root, page)
            if os.path.isabs(path):
                faults.append(where + " is absolute: links must be relative to the page")
                continue
            if not os.path.realpath(resolved).startswith(real_root + os.sep) and os.path.realpath(resolved) != real_root:
                faults.append(where + " leaves the source tree")
                continue
            if not os.path.exists(resolved):
                faults.append(where + " names no file or folder")
                continue
            if not anchor:
                continue
            if resolved.endswith(".md") and os.path.isfile(resolved):
                if resolved not in anchor_cache:
                    anchor_cache[resolved] = anchors(read_lines(resolved))
                if anchor not in anchor_cache[resolved]:
                    faults.append("%s: no heading of %s has the anchor '#%s'" % (where, os.path.relpath(resolved, root), anchor))
            elif not (os.path.isfile(resolved) and LINE_ANCHOR.match(anchor)):
                faults.append(where + ": '#%s' cannot be checked on a file that is not Markdown" % anchor)
    return faults


class Block:
    def __init__(self, page, number, inputs):
        self.page = page
        self.number = number  # line of the mark
        self.inputs = inputs
        self.commands = []  # (line number, command text, expected output lines)


def checked_blocks(root):
    """The marked blocks of every page, and the faults of marks without one."""
    blocks = []
    faults = []
    for page in pages(root):
        lines = read_lines(os.path.join(root, page))
        for number, line in outside_code(lines):
            mark = CHECKED_MARK.match(line)
            if not mark:
                continue
            inputs = []
            for part in mark.group(1).split(";"):
                part = part.strip()
                if part.startswith("inputs:"):
                    inputs += part[len("inputs:"):].split()
                elif part:
                    faults.append("%s:%d: unknown part '%s' of the mark" % (page, number, part))
            following = number  # index of the next line
            while following < len(lines) and not lines[following].strip():
                following += 1
            if following == len(lines) or not FENCE.match(lines[following]):
                faults.append("%s:%d: the mark is not followed by a fenced block" % (page, number))
                continue
            fence = FENCE.match(lines[following]).group(1)
            block = Block(page, number, inputs)
            index = following + 1
            while index < len(lines):
                text = lines[index]
                closing = FENCE.match(text)
                if closing and closing.group(1)[0] == fence[0] and len(closing.group(1)) >= len(fence) and not text.strip(fence[0] + " \t"):
                    break
                if text.startswith("$ "):
                    command = text[2:]
                    start = index + 1
                    while command.endswith("\\") and index + 1 < len(lines):
                        index += 1
                        command += "\n" + lines[index]
                    block.commands.append((start, command, []))
                elif block.commands:
                    block.commands[-1][2].append(text)
                elif text.strip():
                    faults.append("%s:%d: output before any '$ ' command" % (page, index + 1))
                index += 1
            if not block.commands:
                faults.append("%s:%d: the checked block holds no '$ ' command" % (page, number))
            blocks.append(block)
    return blocks, faults


def make_input(root, folder, name, oiiotool):
    """Puts the input `name` into `folder`; returns a fault or None."""
    target = os.path.join(folder, name)
    if name.endswith("/"):
        os.makedirs(target, exist_ok=True)
        return None
    os.makedirs(os.path.dirname(target) or folder, exist_ok=True)
    source = os.path.join(root, name)
    if os.path.isfile(source):
        shutil.copyfile(source, target)
        return None
    # A gradient that differs per channel and per file, so that a mixed-up
    # pixel or file would show; values in [0, 1] for every encoding.
    seed = sum(name.encode()) % 7 / 10.0
    corners = "topleft={0},0.2,0.9,1:topright=0.9,{0},0.2,1:bottomleft=0.2,0.9,{0},1:bottomright=0.5,0.5,0.5,1".format(seed)
    kinds = {
        ".exr": ("4", ["-d", "half", "--compression", "zip"]),
        ".png": ("3", ["-d", "uint8"]),
        ".tif": ("3", ["-d", "uint16"]),
        ".tiff": ("3", ["-d", "uint16"]),
        ".dpx": ("3", ["-d", "uint10"]),
        ".jpg": ("3", ["-d", "uint8"]),
    }
    extension = os.path.splitext(name)[1].lower()
    if extension not in kinds:
        return "no way to make an input '%s' (not in the source tree, extension not one of %s)" % (
            name, " ".join(sorted(kinds)))
    channels, options = kinds[extension]
    if channels == "3":
        corners = re.sub(r",1(?=:|$)", "", corners)
    command = [oiiotool, "--pattern", "fill:" + corners, "64x32", channels] + options + ["-o", target]
    made = subprocess.run(command, capture_output=True, text=True)
    if made.returncode != 0:
        return "oiiotool could not make '%s': %s" % (name, made.stderr.strip())
    return None


def compare_output(expected, printed):
    """None when the printed lines start as shown; else what differs."""
    shown = [line.rstrip() for line in expected]
    while shown and not shown[-1]:
        shown.pop()
    if not shown:
        return None
    lines = [line.rstrip() for line in printed.split("\n")]
    if lines and not lines[-1]:
        lines.pop()
    if "..." in shown:
        shown = shown[:shown.index("...")]
        lines = lines[:len(shown)]
    if lines == shown:
        return None
    for index, line in enumerate(shown):
        if index >= len(lines):
            return "printed %d line(s), the page shows %d" % (len(lines), len(shown))
        if lines[index] != line:
            return "line %d printed '%s', the page shows '%s'" % (index + 1, lines[index], line)
    return "printed %d line(s), the page shows %d" % (len(lines), len(shown))


def check_examples(root, tool, oiiotool, scratch):
    blocks, faults = checked_blocks(root)
    environment = dict(os.environ)
    environment["PATH"] = os.path.dirname(os.path.abspath(tool)) + os.pathsep + environment.get("PATH", "")
    # The working color space must be the default sRGB, whatever the caller's.
    environment.pop("VESK_ENGINE_INI", None)
    shutil.rmtree(scratch, ignore_errors=True)
    commands = 0
    for block in blocks:
        folder = os.path.join(scratch, "%s-%d" % (block.page.replace("/", "-").replace(".md", ""), block.number))
        os.makedirs(folder)
        made_faults = [make_input(root, folder, name, oiiotool) for name in block.inputs]
        made_faults = [fault for fault in made_faults if fault]
        if made_faults:
            faults += ["%s:%d: %s" % (block.page, block.number, fault) for fault in made_faults]
            continue
        for number, command, expected in block.commands:
            commands += 1
            try:
                ran = subprocess.run(["bash", "-c", "set -o pipefail\n" + command], cwd=folder, env=environment,
                                     capture_output=True, text=True, timeout=120)
            except subprocess.TimeoutExpired:
                faults.append("%s:%d: '%s' did not finish in 120 s" % (block.page, number, command))
                continue
            if ran.returncode != 0:
                faults.append("%s:%d: '%s' exited with %d: %s" % (block.page, number, command, ran.returncode,
                                                                  ran.stderr.strip()))
                continue
            difference = compare_output(expected, ran.stdout)
            if difference:
                faults.append("%s:%d: '%s' %s" % (block.page, number, command, difference))
    if not blocks:
        faults.append("README.md: no block is marked '<!-- checked -->'")
    print("%d checked blocks, %d commands" % (len(blocks), commands))
    return faults


def install_script_packages(root):
    """(required, optional) package names of scripts/install-deps.sh."""
    with open(os.path.join(root, "scripts", "install-deps.sh"), encoding="utf-8") as stream:
        script = stream.read()
    found = {}
    for name in ("PACKAGES", "OPTIONAL_PACKAGES"):
        # The array runs from 'NAME=(' to the first ')' outside a comment;
        # comments may hold parentheses of their own.
        words = None
        for line in script.split("\n"):
            code = line.split("#", 1)[0]
            if words is None:
                if not code.startswith(name + "=("):
                    continue
                code = code[len(name) + 2:]
                words = []
            closed = ")" in code
            words += code.split(")", 1)[0].split()
            if closed:
                break
        if words is None:
            raise SystemExit("scripts/install-deps.sh: no %s=(...) array" % name)
        found[name] = words
    return found["PACKAGES"], found["OPTIONAL_PACKAGES"]


def readme_packages(root):
    """{package: (line, optional)} from the first column of the README's
    table under '## Dependencies'."""
    lines = read_lines(os.path.join(root, "README.md"))
    found = {}
    inside = False
    for number, line in outside_code(lines):
        if ATX_HEADING.match(line):
            inside = ATX_HEADING.match(line).group(2).strip() == "Dependencies"
            continue
        if not inside or not line.startswith("|"):
            continue
        first = line.strip("|").split("|")[0].strip()
        if first in ("Package", "") or set(first) <= set("-: "):
            continue
        for item in first.split(","):
            item = item.strip()
            name = item.split()[0].strip("`")
            found[name] = (number, "(optional)" in item)
    return found


def check_dependencies(root):
    required, optional = install_script_packages(root)
    listed = readme_packages(root)
    faults = []
    if not listed:
        return ["README.md: no dependency table under '## Dependencies'"]
    for name in required + optional:
        if name not in listed:
            faults.append("README.md: the dependency table does not name '%s' of scripts/install-deps.sh" % name)
        elif listed[name][1] != (name in optional):
            faults.append("README.md:%d: '%s' is %s in scripts/install-deps.sh but %s in the table" % (
                listed[name][0], name, "optional" if name in optional else "required",
                "marked (optional)" if listed[name][1] else "not marked (optional)"))
    for name, (number, _) in listed.items():
        if name not in required + optional:
            faults.append("README.md:%d: '%s' is not installed by scripts/install-deps.sh" % (number, name))
    return faults


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("mode", choices=["links", "examples", "dependencies"])
    parser.add_argument("--root", required=True)
    parser.add_argument("--tool")
    parser.add_argument("--oiiotool")
    parser.add_argument("--scratch")
    arguments = parser.parse_args()
    if arguments.mode == "links":
        faults = check_links(arguments.root)
    elif arguments.mode == "dependencies":
        faults = check_dependencies(arguments.root)
    else:
        if not (arguments.tool and arguments.oiiotool and arguments.scratch):
            parser.error("examples needs --tool, --oiiotool and --scratch")
        faults = check_examples(arguments.root, arguments.tool, arguments.oiiotool, arguments.scratch)
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
