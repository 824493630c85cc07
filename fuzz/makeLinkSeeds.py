#!/usr/bin/env python3
"""Writes the seed corpora of the world-server link targets, built the way the scripted test
server builds its messages (greeting, person lines, map chunks, compressed messages, frames)."""
import os
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def sn(current, maximum, challenge, version=None):
    text = "SN\n%d/%d\n%s\n" % (current, maximum, challenge)
    if version is not None:
        text += "%d\n" % version
    return (text + "#").encode()


def map_chunk(size_x, size_y, x, y, raw):
    packed = zlib.compress(raw)
    return ("MC\n%d %d %d %d\n%d %d\n#" % (size_x, size_y, x, y, len(raw), len(packed))).encode() + packed


def compressed(message):
    packed = zlib.compress(message)
    return ("CM\n%d %d\n#" % (len(message), len(packed))).encode() + packed


def person_line(pid, x, y):
    return "%d 19 0 0 0 0 0 0 0 0 -1 0.5 0 0 %d %d 20 60 3.75 0;0;0;0;0;0 0 0 -1 0 1" % (pid, x, y)


def player_update(*lines):
    return ("PU\n" + "".join(l + "\n" for l in lines) + "#").encode()


def frame(*messages):
    return b"".join(messages) + b"FM#"


STREAM = (sn(3, 100, "challenge42", 361) + b"ACCEPTED\n#" + map_chunk(2, 2, 0, 0, b"0 0 0 0 ")
          + frame(player_update(person_line(5, 1, 2)), b"MX\n1 2 30 0#", b"PONG\n1#")
          + compressed(b"PS\n5/0 HELLO") + b"FM#FM#")

LINK_SEEDS = {
    "wholeNoFrames": b"\x00\x00" + STREAM,
    "framesChunks7": b"\x05\x07" + STREAM,
    "framesLeftPayload": b"\x03\x01" + STREAM,
    "corruptCompressed": b"\x01\x10" + compressed(b"PU\n1 2")[:-3] + b"xyzPU\n2#FM#",
    "nestedHeader": b"\x00\x00" + compressed(b"MC\n1 1 0 0\n4 4\n") + b"PU\n1#",
}

GREETING_SEEDS = {
    "full": sn(3, 100, "challenge42", 361)[:-1],
    "noVersion": sn(1, 2, "abc")[:-1],
    "longChallenge": sn(1, 2, "c" * 210, 7)[:-1],
}

HEADER_SEEDS = {
    "mapChunk": map_chunk(16, 16, -8, 24, b"0 1 2 3 " * 10).split(b"#")[0],
    "mapChunkTooWide": b"MC\n1025 1 0 0\n10 10\n",
    "compressed": compressed(b"PS\n1/0 hi").split(b"#")[0],
    "compressedHuge": b"CM\n4194305 10\n",
}

LIFE = (sn(3, 100, "c", 361) + b"ACCEPTED\n#" + map_chunk(2, 2, 0, 0, b"0 0 0 0 ")
        + frame(player_update(person_line(5, 1, 2), person_line(6, 3, 4)), b"PONG\n1#")
        + frame(player_update("6 X X", "5 X X 30.5 reason_age")))

MESSAGE_SEEDS = {
    "aLifeInFrames": b"\x03" + LIFE,
    "mapPullNoFrames": b"\x04" + player_update(person_line(5, 1, 2))
                       + map_chunk(1, 1, 0, 0, b"0 ") + b"SERVER_FULL\n#",
    "shortLines": b"\x00PU\n5\n5 X\n7 X X\n-3 19 0 0 0 0 0 0 0 0 -1 nan 0 0 1 1 20 0 3 0 0 0 -1\n#",
}

for target, seeds in (("worldLinkFuzz", LINK_SEEDS), ("serverGreetingFuzz", GREETING_SEEDS),
                      ("chunkHeadersFuzz", HEADER_SEEDS), ("worldMessagesFuzz", MESSAGE_SEEDS)):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    for name, data in seeds.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
