#!/usr/bin/python3
"""Generates a large synthetic set of objects, categories and transitions, of the size and mix
the real game folders have, for the benchmarks. It is made at benchmark time into a temporary
folder and never committed.

    /usr/bin/python3 tools/makeSyntheticObjectsAndRules.py OUTPUT_FOLDER [--objects N]
        [--categories C] [--transitions T] [--seed S]

Writes OUTPUT_FOLDER/objects (N objects and nextObjectNumber.txt), OUTPUT_FOLDER/categories
(C categories, plain ones of up to a few hundred members, patterns in pairs of equal size,
probability sets) and OUTPUT_FOLDER/transitions (T hand-written rules: uses, empty-hand uses,
decays, uses on nothing and generic uses, rules on category parents and patterns, last uses,
reverse and no uses, minimum use shares and moves). The objects mix persons, food, death
markers, clothing, containers, floors, multi-use objects (some with a use chance), variable
objects, triggers and receivers, tools, biome limits and tapouts, in the object bank's own
line order and formats. Deterministic for a given seed.
"""

import argparse
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from makeObjectsAndCategories import object_text, sprite  # noqa: E402

WORDS = ["Rock", "Stick", "Berry", "Bush", "Basket", "Bowl", "Log", "Reed", "Clay", "Flint",
         "Rope", "Hoe", "Seed", "Carrot", "Wheat", "Wall", "Floor", "Door", "Fire", "Kiln",
         "Sheep", "Goose", "Wolf", "Tree", "Pond", "Cart", "Knife", "Shaft", "Pie", "Bread"]
NUM_SPRITE_IDS = 3000
MOVES = [1, 2, 3, 4, 5, 6, 7]
NUM_SIGNALS = 13
ON_OBJECTS = (20, 20 + NUM_SIGNALS)


class World:
    """What the rules need to know of the objects and categories."""

    def __init__(self):
        self.uses = {}          # object id -> number of uses
        self.food = set()
        self.variable = set()
        self.parents = set()    # every category parent
        self.plain = {}         # parent -> members
        self.patterns = []      # pairs of pattern parents of equal size
        self.prob_sets = []
        self.things = []        # ids that are neither parents nor persons


def name(rng):
    return "%s %s" % (rng.choice(WORDS), rng.choice(WORDS))


def object_sprites(rng):
    count = max(1, min(24, int(rng.expovariate(1 / 5.0)) + 1))
    out = []
    for i in range(count):
        parent = rng.randrange(-1, i) if i > 0 and rng.random() < 0.3 else -1
        color = (round(rng.random(), 3), round(rng.random(), 3), round(rng.random(), 3))
        out.append(sprite(rng.randint(1, NUM_SPRITE_IDS), rng.uniform(-60, 60),
                          rng.uniform(-20, 90), parent=parent, color=color,
                          rot=rng.choice([0.0, 0.0, 0.25, 0.5])))
    return out


def person_text(rng, oid, race, male):
    sprites = [sprite(rng.randint(1, NUM_SPRITE_IDS), 0, y) for y in (-40, -10, 0, 10, 44)]
    sprites += [sprite(rng.randint(1, NUM_SPRITE_IDS), 0, 48, parent=4, age=(0.0, 60.0))]
    return object_text(oid, "%s Person %d" % (rng.choice(WORDS), oid), sprites, race=race,
                       male=male, held=0, min_pickup_age=0, head=[4], body=[2],
                       back_foot=[1], front_foot=[3], height=70)


def plain_object_text(rng, oid, world, default_id):
    sprites = object_sprites(rng)
    n = len(sprites)
    description = name(rng)
    fields = dict(height=rng.randint(5, 120), containable=int(rng.random() < 0.4),
                  map_chance=round(rng.random() * 0.2, 3) if rng.random() < 0.1 else 0.0,
                  biomes=",".join(str(b) for b in sorted(rng.sample(range(8),
                                                                    rng.randint(1, 3)))))
    roll = rng.random()
    if oid == default_id:
        description += " +default"
    elif ON_OBJECTS[0] <= oid < ON_OBJECTS[1]:
        # What a trigger's signal turns on is the object named for the signal.
        description = ">sig%d" % (oid - ON_OBJECTS[0])
    elif roll < 0.02:
        count = rng.randint(2, 10)
        description += " $%d" % count
        if rng.random() < 0.3:
            description += " +varNumeral"
        world.variable.add(oid)
    elif roll < 0.05:
        description += " +tool" + rng.choice(["", "Blade", "Digger", "Needle"])
    elif roll < 0.053:
        description += " *sig%d" % (oid % NUM_SIGNALS)
    elif roll < 0.055:
        description += " !sig%d" % (oid % NUM_SIGNALS)
    elif roll < 0.058:
        description += " >sig%d" % (oid % NUM_SIGNALS)
    elif roll < 0.08:
        description += " +biomeReq%d,%d" % (rng.randrange(8), rng.randrange(8))
    elif roll < 0.085:
        description += " +tapoutTrigger,1,1,%d,%d" % (rng.randint(1, 6), rng.randint(1, 6))
    elif roll < 0.10:
        description += " fromDeath"
        fields["death_marker"] = 1
    kind = rng.random()
    if kind < 0.10:
        fields["food"] = rng.randint(1, 12)
        world.food.add(oid)
    elif kind < 0.13:
        fields["clothing"] = rng.choice("htbsp")
        fields["r_value"] = round(rng.random() * 0.3, 3)
    elif kind < 0.16:
        fields["slots"] = [(rng.uniform(-20, 20), rng.uniform(0, 20))
                           for _ in range(rng.randint(1, 8))]
        fields["slot_size"] = 0.5
    elif kind < 0.18:
        fields["floor"] = 1
        fields["held"] = 0
        fields["permanent"] = 1
    elif kind < 0.30:
        fields["permanent"] = 1
        fields["held"] = 0
        fields["blocks"] = int(rng.random() < 0.5)
    # Multi-use objects, a few with a use chance (their derived rules carry chances).
    if oid not in world.variable and rng.random() < 0.08:
        uses = rng.randint(2, 10)
        fields["uses"] = uses
        if rng.random() < 0.2:
            fields["use_chance"] = round(rng.uniform(0.3, 0.9), 3)
        if n > 1:
            fields["use_vanish"] = sorted(rng.sample(range(n), rng.randint(1, n - 1)))
        world.uses[oid] = uses
        if rng.random() < 0.1:
            description += " +becomeUse%d" % rng.randint(1, uses - 1)
    return object_text(oid, description, sprites, **fields)


def category_size(rng):
    roll = rng.random()
    if roll < 0.70:
        return rng.randint(2, 8)
    if roll < 0.90:
        return rng.randint(9, 40)
    if roll < 0.98:
        return rng.randint(41, 150)
    return rng.randint(151, 400)


def make_objects(folder, count, num_categories, rng):
    world = World()
    os.makedirs(folder, exist_ok=True)
    ids = list(range(1, count + 1))
    parents = set(rng.sample(ids[ON_OBJECTS[1]:],
                             min(num_categories, max(0, count - 2 * ON_OBJECTS[1]))))
    persons = set(range(2, 2 + min(12, count // 50)))
    default_id = 1
    for oid in ids:
        if oid in parents:
            text = object_text(oid, "@ %s Group %d" % (rng.choice(WORDS), oid),
                               [sprite(rng.randint(1, NUM_SPRITE_IDS))])
        elif oid in persons:
            text = person_text(rng, oid, 1 + (oid - 2) // 2, (oid - 2) % 2)
        else:
            text = plain_object_text(rng, oid, world, default_id)
            world.things.append(oid)
        with open(os.path.join(folder, "%d.txt" % oid), "w", newline="") as f:
            f.write(text)
    with open(os.path.join(folder, "nextObjectNumber.txt"), "w") as f:
        f.write("%d" % (count + 1))
    world.parents = parents
    return world


def make_categories(folder, world, rng):
    os.makedirs(folder, exist_ok=True)
    parents = sorted(world.parents)
    rng.shuffle(parents)
    things = world.things
    i = 0
    while i < len(parents):
        parent = parents[i]
        roll = rng.random()
        if roll < 0.08 and i + 1 < len(parents):
            # Patterns come in pairs of one size, so that rules can line them up.
            size = rng.randint(2, 10)
            pair = (parent, parents[i + 1])
            for p in pair:
                write_category(folder, p, "pattern", rng.sample(things, size), None)
            world.patterns.append(pair)
            i += 2
            continue
        if roll < 0.15:
            members = rng.sample(things, rng.randint(2, 6))
            weights = [rng.uniform(0.05, 1.0) for _ in members]
            total = sum(weights)
            write_category(folder, parent, "probSet", members, [w / total for w in weights])
            world.prob_sets.append(parent)
        else:
            members = rng.sample(things, min(len(things), category_size(rng)))
            write_category(folder, parent, None, members, None)
            world.plain[parent] = members
        i += 1


def write_category(folder, parent, kind, members, weights):
    lines = ["parentID=%d" % parent]
    if kind:
        lines.append(kind)
    lines.append("numObjects=%d" % len(members))
    if weights is None:
        lines += ["%d" % m for m in members]
    else:
        lines += ["%d %f" % (m, w) for m, w in zip(members, weights)]
    with open(os.path.join(folder, "%d.txt" % parent), "w", newline="") as f:
        f.write("\n".join(lines))


def rule_line(new_actor, new_target, decay=0, actor_min=0.0, target_min=0.0,
              reverse_actor=0, reverse_target=0, move=0, move_dist=1, no_use_actor=0,
              no_use_target=0):
    return "%d %d %d %f %f %d %d %d %d %d %d" % (
        new_actor, new_target, decay, actor_min, target_min, reverse_actor, reverse_target,
        move, move_dist, no_use_actor, no_use_target)


class RuleWriter:
    def __init__(self, folder):
        self.folder = folder
        self.keys = set()
        os.makedirs(folder, exist_ok=True)

    def add(self, actor, target, body, last_actor=False, last_target=False):
        key = (actor, target, last_actor, last_target)
        if key in self.keys:
            return False
        self.keys.add(key)
        suffix = ("_LA" if last_actor else "") + ("_LT" if last_target else "")
        with open(os.path.join(self.folder, "%d_%d%s.txt" % (actor, target, suffix)),
                  "w") as f:
            f.write(body)
        return True


def make_transitions(folder, count, world, rng):
    out = RuleWriter(folder)
    things = world.things
    multi = sorted(world.uses)
    variable = sorted(world.variable)
    small_plain = [p for p, m in world.plain.items() if len(m) <= 10]
    plain = sorted(world.plain)

    world_index = {oid: i for i, oid in enumerate(things)}

    def near(oid):
        # Results are mostly close to what they come from, as crafting chains are.
        i = world_index.get(oid, rng.randrange(len(things)))
        return things[max(0, min(len(things) - 1, i + rng.randint(-30, 30)))]

    made = 0
    attempts = 0
    while made < count and attempts < count * 20:
        attempts += 1
        roll = rng.random()
        a = rng.choice(things)
        t = rng.choice(things)
        if roll < 0.45:
            ok = out.add(a, t, rule_line(rng.choice([a, a, 0, near(a)]),
                                         rng.choice([t, near(t), 0])))
        elif roll < 0.60:
            ok = out.add(0, t, rule_line(near(t), rng.choice([t, near(t), 0])))
        elif roll < 0.70:
            decay = rng.choice([-1, -2, -3, 10, 30, 60, 300, 3600])
            move = rng.choice(MOVES) if rng.random() < 0.15 else 0
            ok = out.add(-1, t, rule_line(0, rng.choice([near(t), 0]), decay=decay,
                                          move=move, move_dist=rng.randint(1, 6)))
        elif roll < 0.73:
            # Uses on nothing; those leaving nothing behind are generic uses.
            generic = a not in world.food and rng.random() < 0.5
            ok = out.add(a, -1, rule_line(near(a), 0 if generic else near(a)))
        elif roll < 0.79 and plain:
            p = rng.choice(plain)
            if rng.random() < 0.5:
                ok = out.add(p, t, rule_line(p, near(t)))
            else:
                ok = out.add(a, p, rule_line(rng.choice([a, 0]), p))
        elif roll < 0.795 and small_plain:
            p = rng.choice(small_plain)
            ok = out.add(p, p, rule_line(p, 0))
        elif roll < 0.81 and world.patterns:
            first, second = rng.choice(world.patterns)
            ok = out.add(first, t, rule_line(0, second))
        elif roll < 0.815 and world.prob_sets:
            ok = out.add(0, t, rule_line(rng.choice(world.prob_sets), t))
        elif roll < 0.93 and multi:
            m = rng.choice(multi)
            kind = rng.random()
            if kind < 0.4:
                ok = out.add(0, m, rule_line(near(m), m))
            elif kind < 0.55:
                ok = out.add(0, m, rule_line(near(m), 0), last_target=True)
            elif kind < 0.65:
                ok = out.add(m, t, rule_line(m, near(t)))
            elif kind < 0.72:
                ok = out.add(m, t, rule_line(0, near(t)), last_actor=True)
            elif kind < 0.80:
                ok = out.add(a, m, rule_line(a, m, reverse_target=1))
            elif kind < 0.85:
                ok = out.add(m, t, rule_line(m, t, reverse_actor=1))
            elif kind < 0.90:
                ok = out.add(a, m, rule_line(a, near(m),
                                             target_min=rng.choice([0.25, 0.5, 0.75])))
            elif kind < 0.95:
                ok = out.add(a, m, rule_line(a, m, no_use_target=1))
            else:
                other = rng.choice(multi)
                ok = out.add(m, other, rule_line(m, other), last_actor=True,
                             last_target=True)
        elif variable:
            v = rng.choice(variable)
            if rng.random() < 0.5:
                ok = out.add(v, t, rule_line(0, near(t)))
            else:
                ok = out.add(a, t, rule_line(a, v))
        else:
            ok = False
        if ok:
            made += 1
        if made < count and rng.random() < 0.03:
            # A few targets that chase or flee when touched.
            b = rng.choice(things)
            if out.add(0, b, rule_line(0, b, move=rng.choice([1, 2]),
                                       move_dist=rng.randint(1, 4))):
                made += 1
    return made


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("output")
    parser.add_argument("--objects", type=int, default=5000)
    parser.add_argument("--categories", type=int, default=1000)
    parser.add_argument("--transitions", type=int, default=20000)
    parser.add_argument("--seed", type=int, default=1414)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    world = make_objects(os.path.join(args.output, "objects"), args.objects, args.categories,
                         rng)
    if args.categories > 0:
        make_categories(os.path.join(args.output, "categories"), world, rng)
    made = 0
    if args.transitions > 0:
        made = make_transitions(os.path.join(args.output, "transitions"), args.transitions,
                                world, rng)
    print("Wrote %d objects, %d categories and %d transitions into %s"
          % (args.objects, len(world.parents) if args.categories > 0 else 0, made,
             args.output))


if __name__ == "__main__":
    main()
