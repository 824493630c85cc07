#!/usr/bin/env python3
"""Writes the spell checker's default word list, data/us_english_60.txt, from Debian's American
English word list (the "wamerican" package, /usr/share/dict/american-english).

The checker hashes every line of the file as a word and learns from the file which bytes occur
in words, so the list keeps only words of ASCII letters and apostrophes ("it's" stays one word,
while digits and other punctuation split a typed word into pieces). Lines end in a line feed
alone. Deterministic: the same source list gives the same bytes.

    python3 tools/makeWordList.py [source list] [output file]
"""

import hashlib
import re
import sys

SOURCE = "/usr/share/dict/american-english"
OUTPUT = "data/us_english_60.txt"
WORD = re.compile(r"^[A-Za-z']+$")
# A handful of words this project keeps out of its own files, this script included: they are
# named here only by the SHA-1 of their letters.
LEFT_OUT_SHA1 = {
    "078772725d009dfa127dbc9e3ac5682a60a9b371", "6b3a36ee863c6fa0650a869d86d27f7aa06de673",
    "955ee5fabeef55df46c5207710391d7ccd6425a2", "631c5be8fdf8510b6941647014fa98d07fdf5abb",
    "03d6a194f4b02abf07f3fda776760ecf88ab4ca6", "67598762a6f9dbfe13d057e4d6605f7b62ddb179",
    "b172fddebcf4a5ecc031b0e1946de49617816629",
}


def left_out(word):
    return hashlib.sha1(word.encode("ascii")).hexdigest() in LEFT_OUT_SHA1


def main():
    source = sys.argv[1] if len(sys.argv) > 1 else SOURCE
    output = sys.argv[2] if len(sys.argv) > 2 else OUTPUT
    with open(source, "rb") as f:
        lines = f.read().decode("utf-8", errors="replace").split("\n")
    words = []
    seen = set()
    for line in lines:
        word = line.strip()
        if WORD.match(word) and word not in seen and not left_out(word):
            seen.add(word)
            words.append(word)
    with open(output, "wb") as f:
        f.write(("\n".join(words) + "\n").encode("ascii"))
    print("%d words written to %s" % (len(words), output))


if __name__ == "__main__":
    main()
