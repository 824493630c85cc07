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


def messages(*texts):
    return b"".join(t.encode() + b"#" for t in texts)


# The message groups' targets run on people 1 to 4 (1 is the player's, 3 walks, 2 holds a
# message); their seeds speak of those people.
GROUP_SEEDS = {
    "playerStateFuzz": {
        "dyingAndHealed": messages("DY\n2 1\n3", "HE\n2", "PJ\n2 1"),
        "leavingAndWiggles": messages("PO\n3\n4", "BW\n2", "FL\n2 1\n3 0"),
        "food": messages("CR\n30 4", "HX\n0.5 12 3", "FX\n6 10 30 4 1.5 -1 2 3",
                         "FX\n2 10 30 4 1.5 -1 2 3 1 2"),
    },
    "speechMessagesFuzz": {
        "speech": messages("PS\n1/0 HI *leader 2 *map 100 20 3600\n2/1 CURSE",
                           "PS\n3/0 HELLO\n4/0 *baby 2"),
        "places": messages("LS\n3 4 HELLO\n-5 9 THERE", "PE\n2 0 -2\n3 4"),
    },
    "lineageFuzz": {
        "lineage": messages("LN\n1 50 60 eve=7\n2 50 eve=7\n3 eve=8", "NM\n2 ANNA\n3"),
        "curses": messages("CU\n2 2 BAD_ANNA\n3 0", "CX\n3", "CS\n12"),
    },
    "homeMarkersFuzz": {
        "monument": messages("MN\n100 100 5", "MN\n1 1 0"),
        "homelands": messages("HL\n10 20 SMITH", "HL\n10 20 0", "HL\n-3 4 JONES"),
    },
    "leadershipFuzz": {
        "following": messages("FW\n2 3 1\n3 4 20\n4 2 5", "EX\n2 1\n3 -1"),
        "owners": messages("OW\n10 20 2 3", "OW\n10 20", "OW\n1 1 1 1 1"),
    },
    "worldNoticesFuzz": {
        "notices": messages("MS\nHELLO_ALL**NEXT", "WR\n7 9 war\n7 8 peace", "LR 20 21",
                            "TE 2 3", "TS\n3 8"),
        "graves": messages("GV\n1 2 2", "GM\n1 2 3 4 1", "GO\n1 2 3 41 10 ANNA 101 200 eve=7"),
        "apocalypse": messages("AP", "VU\n10 20", "PH\n1 2 sig", "AD"),
    },
    "mapStateMessagesFuzz": {
        "valleyAndBiomes": messages("VS\n30 7", "BB\n4 Deep_Snow\nnope\n6 Swamp"),
        "flights": messages("FD\n2 40 -7", "FD\n1 5 5", "FD\n3 3 3"),
    },
    "connectionMessagesFuzz": {
        "greetingAccepted": sn(3, 100, "challenge42", 361) + messages("ACCEPTED", "PONG\n7"),
        "greetingNoVersion": sn(1, 2, "abc") + messages("REJECTED"),
        "refusals": messages("SERVER_FULL", "NO_LIFE_TOKENS", "SHUTDOWN", "SD"),
    },
}

PAGE_LIFE = (sn(3, 100, "c", 361) + b"ACCEPTED\n#" + map_chunk(4, 4, -2, -2, b"0:0:0 " * 16)
             + frame(player_update(person_line(5, 1, 1), person_line(6, 0, 0)),
                     b"FX\n6 10 30 4 1.5 -1 2 3#", b"PONG\n1#")
             + frame(b"PM\n6 0 0 2.0 1.0 0 1 0 2 0#", b"MX\n1 1 0 30 6#",
                     b"PS\n5/0 HELLO#", b"LN\n5 6 eve=6#", b"NM\n5 ANNA#")
             + frame(b"FW\n5 6 1#", b"GV\n0 0 6#", b"HL\n1 1 SMITH#", b"MS\nHI#")
             + frame(player_update("6 X X", "5 X X 30.5 reason_age")))

GROUP_SEEDS["livingLifePageFuzz"] = {
    "aLife": b"\x00" + PAGE_LIFE,
    "aLifeInPieces": b"\x40" + PAGE_LIFE,
    "compressedAndFull": b"\x00" + sn(1, 2, "c", 361) + b"ACCEPTED\n#"
                         + compressed(b"PS\n5/0 HELLO") + b"FM#SERVER_FULL\n#",
}

ALL_SEEDS = [("worldLinkFuzz", LINK_SEEDS), ("serverGreetingFuzz", GREETING_SEEDS),
             ("chunkHeadersFuzz", HEADER_SEEDS), ("worldMessagesFuzz", MESSAGE_SEEDS)]
ALL_SEEDS += list(GROUP_SEEDS.items())

for target, seeds in ALL_SEEDS:
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    for name, data in seeds.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
