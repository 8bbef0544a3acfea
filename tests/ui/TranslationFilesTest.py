#!/usr/bin/env python3
"""Checks the translators' files: every text translated, its placeholders, mnemonics and
trailing dots kept, and no two labels of one window with the same mnemonic.

    TranslationFilesTest.py FOLDER_OF_TS_FILES
"""
import glob
import os
import re
import sys
import xml.etree.ElementTree as ElementTree

PLACEHOLDER = re.compile(r"%(\d+)")
# Contexts whose texts are paragraphs for a terminal.
REFLOWED = ("tolbex::CmdLine",)
# Contexts whose mnemonics share one window.
WINDOWS = ("tolbex::TMainForm",)


def mnemonic(text):
    found = re.findall(r"&([^&\s])", text.replace("&&", ""))
    return found


def check_file(path):
    problems = []
    root = ElementTree.parse(path).getroot()
    language = root.get("language") or os.path.basename(path)
    for context in root.iter("context"):
        name = context.findtext("name")
        keys = {}
        for message in context.iter("message"):
            source = message.findtext("source") or ""
            element = message.find("translation")
            text = element.text or "" if element is not None else ""
            where = "%s %s: %r" % (language, name, source)
            if element is None or element.get("type") in ("unfinished", "vanished", "obsolete") or not text.strip():
                problems.append(where + " is not translated")
                continue
            if sorted(PLACEHOLDER.findall(source)) != sorted(PLACEHOLDER.findall(text)):
                problems.append(where + " changes the placeholders: %r" % text)
            if len(mnemonic(source)) != len(mnemonic(text)) or len(mnemonic(text)) > 1:
                problems.append(where + " changes the mnemonic: %r" % text)
            if source.endswith("...") != text.endswith("..."):
                problems.append(where + " changes the trailing dots: %r" % text)
            # A message box's lines stay as they are; the command line's help may wrap its
            # paragraphs anew, keeping their number and the line it ends with.
            if name in REFLOWED:
                same = (source.count("\n\n") == text.count("\n\n") and source.endswith("\n") == text.endswith("\n"))
            else:
                same = source.count("\n") == text.count("\n")
            if not same:
                problems.append(where + " changes the line breaks: %r" % text)
            if name in WINDOWS and mnemonic(text):
                key = mnemonic(text)[0].lower()
                if key in keys:
                    problems.append(where + " shares the key %s with %r" % (key, keys[key]))
                keys[key] = text
    return problems


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    files = sorted(glob.glob(os.path.join(sys.argv[1], "*.ts")))
    if not files:
        print("FAIL: no .ts files in " + sys.argv[1])
        return 1
    problems = []
    for path in files:
        problems += check_file(path)
    for problem in problems:
        print("FAIL: " + problem)
    print("%d file(s), %d problem(s)" % (len(files), len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
