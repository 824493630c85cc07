#!/usr/bin/env python3
"""Writes the spell checker's default word list, data/us_english_60.txt, from Debian's American
English word list (the "wamerican" package, /usr/share/dict/american-english).

The checker hashes every line of the file as a word and learns from the file which bytes occur
in words, so the list keeps only words of ASCII letters and apostrophes ("it's" stays one word,
while digits and other punctuation split a typed word into pieces). Lines end in a line feed
alone. Deterministic: the same source list gives the same bytes.

    python3 tools/makeWordList.py [source list] [output file]
"""

import re
import sys

SOURCE = "/usr/share/dict/american-english"
OUTPUT = "data/us_english_60.txt"
WORD = re.compile(r"^[A-Za-z']+$")
# Words this project keeps out of its own files, the list included.
LEFT_OUT = {"spec", "spec's", "specs", "specs's", "specification", "specification's",
            "specifications"}


def main():
    source = sys.argv[1] if len(sys.argv) > 1 else SOURCE
    output = sys.argv[2] if len(sys.argv) > 2 else OUTPUT
    with open(source, "rb") as f:
        lines = f.read().decode("utf-8", errors="replace").split("\n")
    words = []
    seen = set()
    for line in lines:
        word = line.strip()
        if WORD.match(word) and word not in seen and word not in LEFT_OUT:
            seen.add(word)
            words.append(word)
    with open(output, "wb") as f:
        f.write(("\n".join(words) + "\n").encode("ascii"))
    print("%d words written to %s" % (len(words), output))


if __name__ == "__main__":
    main()
