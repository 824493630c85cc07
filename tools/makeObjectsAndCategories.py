#!/usr/bin/python3
"""Writes the game's own small object and category set into data/objects and data/categories,
in the exact form the object bank's writer produces, using the sprites of data/sprites and the
sounds of data/sounds. Deterministic: running it again gives the same bytes.

    /usr/bin/python3 tools/makeObjectsAndCategories.py [data folder, default data]
"""

import os
import sys

# Sprite ids of data/sprites.
ROCK, STICK, BUSH, BASKET, BODY, HEAD, EYES, MOUTH, SHADOW, HAND = range(1, 11)


def sprite(sprite_id, x=0.0, y=0.0, parent=-1, age=(-1.0, -1.0), color=(1.0, 1.0, 1.0),
           rot=0.0, hflip=0, invis_holding=0, invis_worn=0, behind_slots=0, invis_cont=0):
    return dict(id=sprite_id, x=x, y=y, parent=parent, age=age, color=color, rot=rot,
                hflip=hflip, invis_holding=invis_holding, invis_worn=invis_worn,
                behind_slots=behind_slots, invis_cont=invis_cont)


def sparse(name, indices):
    return "%s=%s" % (name, ",".join("%d" % i for i in indices) if indices else "-1")


def object_text(oid, description, sprites, containable=0, contain_size=1.0, permanent=0,
                min_pickup_age=3, held=1, blocks=0, map_chance=0.0, biomes="0", heat=0,
                r_value=0.0, race=0, male=0, death_marker=0, floor=0, food=0,
                speed_mult=1.0, clothing="n", clothing_offset=(0.0, 0.0), sounds=None,
                slots=(), slot_size=1.0, head=(), body=(), back_foot=(), front_foot=(),
                uses=1, use_chance=1.0, use_vanish=(), use_appear=(), height=0,
                drawn_behind=()):
    """One object file in the writer's line order and formats, without a final line end."""
    sounds = sounds or ["-1:0.0"] * 4
    lines = [
        "id=%d" % oid,
        description,
        "containable=%d" % containable,
        "containSize=%f,vertSlotRot=%f" % (contain_size, 0.0),
        "permanent=%d,minPickupAge=%d" % (permanent, min_pickup_age),
        "noFlip=0",
        "sideAccess=0",
        "heldInHand=%d" % held,
        "blocksWalking=%d,leftBlockingRadius=0,rightBlockingRadius=0,drawBehindPlayer=0"
        % blocks,
        "mapChance=%f#biomes_%s" % (map_chance, biomes),
        "heatValue=%d" % heat,
        "rValue=%f" % r_value,
        "person=%d,noSpawn=0" % race,
        "male=%d" % male,
        "deathMarker=%d" % death_marker,
        "homeMarker=0",
        "floor=%d" % floor,
        "floorHugging=0",
        "foodValue=%d" % food,
        "speedMult=%f" % speed_mult,
        "heldOffset=%f,%f" % (0.0, 0.0),
        "clothing=%s" % clothing,
        "clothingOffset=%f,%f" % clothing_offset,
        "deadlyDistance=0",
        "useDistance=1",
        "sounds=%s" % ",".join(sounds),
        "creationSoundInitialOnly=0",
        "creationSoundForce=0",
        "numSlots=%d#timeStretch=%f" % (len(slots), 1.0),
        "slotSize=%f" % slot_size,
        "slotsLocked=0",
    ]
    for (x, y) in slots:
        lines.append("slotPos=%f,%f,vert=0,parent=-1" % (x, y))
    lines.append("numSprites=%d" % len(sprites))
    for s in sprites:
        lines += [
            "spriteID=%d" % s["id"],
            "pos=%f,%f" % (s["x"], s["y"]),
            "rot=%f" % s["rot"],
            "hFlip=%d" % s["hflip"],
            "color=%f,%f,%f" % s["color"],
            "ageRange=%f,%f" % s["age"],
            "parent=%d" % s["parent"],
            "invisHolding=%d,invisWorn=%d,behindSlots=%d"
            % (s["invis_holding"], s["invis_worn"], s["behind_slots"]),
            "invisCont=%d" % s["invis_cont"],
        ]
    if drawn_behind:
        lines.append(sparse("spritesDrawnBehind", drawn_behind))
    lines += [
        sparse("headIndex", head),
        sparse("bodyIndex", body),
        sparse("backFootIndex", back_foot),
        sparse("frontFootIndex", front_foot),
        "numUses=%d,%f" % (uses, use_chance),
        sparse("useVanishIndex", use_vanish),
        sparse("useAppearIndex", use_appear),
        "pixHeight=%d" % height,
    ]
    return "\n".join(lines)


def person(oid, description, male):
    # Shadow, back foot, body, front foot, head with eyes and mouth, two hands.
    sprites = [
        sprite(SHADOW, 0, -40),
        sprite(HAND, -10, -36, parent=2),
        sprite(BODY, 0, 0),
        sprite(HAND, 10, -36, parent=2),
        sprite(HEAD, 0, 44, parent=2),
        sprite(EYES, 0, 48, parent=4, age=(0.0, 60.0)),
        sprite(MOUTH, 0, 36, parent=4),
        sprite(HAND, -20, 0, parent=2, invis_holding=1),
        sprite(HAND, 20, 0, parent=2, invis_holding=1),
    ]
    return object_text(oid, description, sprites, race=1, male=male, held=0,
                       min_pickup_age=0, head=[4], body=[2], back_foot=[1], front_foot=[3],
                       height=70, drawn_behind=[0])


def objects():
    red = (0.8, 0.1, 0.1)
    small = [sprite(ROCK, 0, 0)]
    return {
        1: object_text(1, "Rock +default", small, containable=1, map_chance=0.1,
                       biomes="0,1", sounds=["1:1.000000", "-1:0.0", "-1:0.0", "-1:0.0"],
                       height=20),
        2: object_text(2, "Stick", [sprite(STICK)], containable=1, map_chance=0.05,
                       height=10),
        3: object_text(3, "Berry Bush", [sprite(BUSH), sprite(ROCK, -10, 10, color=red),
                                         sprite(ROCK, 0, 20, color=red),
                                         sprite(ROCK, 10, 10, color=red)],
                       permanent=1, held=0, blocks=1, map_chance=0.08, biomes="0",
                       uses=4, use_vanish=[1, 2, 3],
                       sounds=["-1:0.0", "2:0.800000", "-1:0.0", "-1:0.0"], height=40),
        4: object_text(4, "Berry", [sprite(ROCK, color=red)], containable=1,
                       contain_size=0.5, food=5,
                       sounds=["-1:0.0", "-1:0.0", "3:1.000000#4:0.500000", "-1:0.0"],
                       height=8),
        5: object_text(5, "Basket", [sprite(BASKET, behind_slots=1)], containable=1,
                       slots=[(-12.0, 4.0), (0.0, 8.0), (12.0, 4.0)], slot_size=0.5,
                       clothing="p", clothing_offset=(0.0, -10.0), height=24),
        6: person(6, "Woman", 0),
        7: person(7, "Man", 1),
        8: object_text(8, "Straw Hat", [sprite(BASKET, 0, 0, invis_worn=0)], containable=1,
                       clothing="h", clothing_offset=(0.0, 30.0), r_value=0.2, height=12),
        9: object_text(9, "Numbered Stone $3", small, containable=1, height=20),
        10: object_text(10, "Bell Tower *bellRing", [sprite(STICK, rot=0.25)], permanent=1,
                        held=0, height=90),
        11: object_text(11, "Silent Bell Tower !bellRing", [sprite(STICK, rot=0.25)],
                        permanent=1, held=0, height=90),
        12: object_text(12, "Listening Post >bellRing", [sprite(STICK)], permanent=1, held=0,
                        height=50),
        13: object_text(13, ">bellRing", [], permanent=1, held=0),
        14: object_text(14, "Grave fromDeath", [sprite(ROCK, color=(0.4, 0.4, 0.4))],
                        permanent=1, held=0, death_marker=1, height=20),
        15: object_text(15, "@ Small Thing", [sprite(ROCK)]),
        16: object_text(16, "@ Random Forage", [sprite(BUSH)]),
        17: object_text(17, "@ Person Pattern", [sprite(BODY)]),
        18: object_text(18, "@ Wearable Pattern", [sprite(BASKET)]),
        19: object_text(19, "Packed Floor", [sprite(SHADOW)], permanent=1, held=0, floor=1,
                        speed_mult=1.2),
        # Set up on its stand by the player, it takes a photo.
        20: object_text(20, "Camera +photo", [sprite(STICK, 0, 20, rot=0.25),
                                              sprite(BASKET, 0, 50)],
                        permanent=1, held=0, height=70),
    }


def categories():
    return {
        15: ["parentID=15", "numObjects=3", "1", "2", "4"],
        16: ["parentID=16", "probSet", "numObjects=2", "4 %f" % 0.75, "2 %f" % 0.25],
        17: ["parentID=17", "pattern", "numObjects=2", "6", "7"],
        18: ["parentID=18", "pattern", "numObjects=2", "8", "5"],
    }


def write(path, text):
    with open(path, "w", newline="") as f:
        f.write(text)


def main():
    data = sys.argv[1] if len(sys.argv) > 1 else "data"
    object_folder = os.path.join(data, "objects")
    category_folder = os.path.join(data, "categories")
    os.makedirs(object_folder, exist_ok=True)
    os.makedirs(category_folder, exist_ok=True)
    table = objects()
    for oid, text in table.items():
        write(os.path.join(object_folder, "%d.txt" % oid), text)
    write(os.path.join(object_folder, "nextObjectNumber.txt"), "%d" % (max(table) + 1))
    for pid, lines in categories().items():
        write(os.path.join(category_folder, "%d.txt" % pid), "\n".join(lines))


if __name__ == "__main__":
    main()
