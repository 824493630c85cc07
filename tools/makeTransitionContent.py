#!/usr/bin/python3
"""Makes the client's transitions: one small, coherent set of rules over the first objects.

Writes data/transitions/<actor>_<target>[_LA][_LT].txt (or into the folder given), each holding
one line "newActor newTarget autoDecaySeconds actorMinUseFraction targetMinUseFraction
reverseUseActor reverseUseTarget move desiredMoveDist noUseActor noUseTarget". Running the
script again gives the same bytes. Chances and no-change results have no place in a rule file:
they come only from the rules the client derives for objects with a use chance.

The objects the rules speak of are those of tools/makeObjectsAndCategories.py: 1 rock and
2 stick (natural), 3 berry bush (natural, four uses), 4 berry, 5 basket, 6 woman, 7 man,
8 straw hat, 9 numbered stone (three variable objects), 10 bell tower, 11 silent bell tower,
14 grave, 19 packed floor; the category 15 (small things: rock, stick, berry), the probability
set 16 (random forage: a berry or a stick) and the patterns 17 (woman, man) and 18 (straw hat,
basket).

Between them the rules give the client every kind of rule to load and derive: decays in seconds
and in epochs, last uses, moves, rules on a category's parent (as actor, as target and on both
sides, with a member keeping its own rule), a pattern lined up with another, a generic use and
a plain use on nothing, multi-use targets with reverse uses, no uses and a minimum use share,
and variable objects as results, as actors and decaying into each other.

Usage: tools/makeTransitionContent.py [data folder]
"""

import os
import sys

# move values
NONE, CHASE, FLEE, RAND, NORTH, SOUTH, EAST, WEST = range(8)


def rule(new_actor, new_target, decay=0, actor_min=0.0, target_min=0.0, reverse_actor=0,
         reverse_target=0, move=NONE, move_dist=1, no_use_actor=0, no_use_target=0):
    return "%d %d %d %f %f %d %d %d %d %d %d" % (
        new_actor, new_target, decay, actor_min, target_min, reverse_actor, reverse_target,
        move, move_dist, no_use_actor, no_use_target)


RULES = {
    # Picking berries; the last berry takes the bush with it, unless a stick tends the bush
    # (which gives it a use back).
    "0_3.txt": rule(4, 3),
    "0_3_LT.txt": rule(4, 0),
    "2_3.txt": rule(2, 3, reverse_target=1),
    # A picked berry rots away over two epochs; a grave settles into a rock.
    "-1_4.txt": rule(0, 0, decay=-2),
    "-1_14.txt": rule(0, 1, decay=600),
    # A rock knapped on a rock leaves a numbered stone; the striking rock stays in hand.
    "1_1.txt": rule(1, 9),
    # Digging in a packed floor turns up a random forage.
    "0_19.txt": rule(16, 19),
    # A straw hat left on the ground blows about; poked with a stick it flies off.
    "-1_8.txt": rule(0, 8, decay=30, move=RAND, move_dist=2),
    "2_8.txt": rule(2, 8, move=FLEE, move_dist=3),
    # Any small thing thrown at the bell tower silences it for a minute.
    "15_10.txt": rule(15, 11),
    "-1_11.txt": rule(0, 10, decay=60),
    # A berry thrown at the bell tower only splatters: its own rule wins over the small things'.
    "4_10.txt": rule(0, 10),
    # Any small thing is picked up with an empty hand.
    "0_15.txt": rule(15, 0),
    # A small thing swung at another knocks it away (knapping a rock on a rock stays as above).
    "15_15.txt": rule(15, 0),
    # A wearable laid on a grave gives back its wearer: the hat a woman, the basket a man.
    "18_14.txt": rule(0, 17),
    # A stick snaps in any use that would leave it whole (its generic use), so the stick that
    # tends the bush stays in it as a prop.
    "2_-1.txt": rule(0, 0),
    # A basket used on empty ground is set down there; left alone, the wind rolls it east.
    "5_-1.txt": rule(0, 5),
    "-1_5.txt": rule(0, 5, decay=45, move=EAST, move_dist=4),
    # A rock thrown at the straw hat knocks it towards the thrower.
    "1_8.txt": rule(0, 8, move=CHASE, move_dist=2),
    # A bush down to its last berry grows back in full over three epochs.
    "-1_3_LT.txt": rule(0, 3, decay=-3),
    # A basket swept through a bush that still holds three or four berries tears it out.
    "5_3.txt": rule(5, 0, target_min=0.75),
    # A numbered stone wedged into the bush marks it without costing a berry.
    "9_3.txt": rule(0, 3, no_use_target=1),
    # Weather wears a numbered stone's mark down to the next one.
    "-1_9.txt": rule(0, 9, decay=300),
}


def main():
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..",
                                                                 "data")
    folder = os.path.join(data, "transitions")
    os.makedirs(folder, exist_ok=True)
    for name, body in sorted(RULES.items()):
        with open(os.path.join(folder, name), "w") as f:
            f.write(body)
    print("Wrote %d transitions into %s" % (len(RULES), folder))


if __name__ == "__main__":
    main()
