"""The palette editor's content: the faces of its eight picture buttons (three box sizes,
delete, turn left and right, finish, deselect), the boxes' concrete texture and the materials
"Concretepattern09" (a box) and "selected" (a selected box)."""
import json
import random

from draw import *  # noqa: F401,F403 (the shapes, colours and writers are this module's vocabulary)

S = 128
WHITE = (255, 255, 255, 255)
SHADOW = (0, 0, 0, 80)
EDGE = (40, 44, 52, 255)
CONCRETE = (176, 176, 170, 255)
CONCRETE_TOP = (214, 214, 208, 255)
CONCRETE_SIDE = (140, 140, 136, 255)
RED = (214, 56, 48, 255)
GREEN = (56, 168, 72, 255)
BLUE = (48, 120, 214, 255)
AMBER = (242, 170, 40, 255)

LOOKS = {
    "Concretepattern09": {"color": [1.0, 1.0, 1.0, 1.0], "picture": "texture_concrete"},
    # Plain orange without the grey texture: from below, in the shade, it still reads apart.
    "selected": {"color": [1.0, 0.62, 0.12, 1.0]},
}


def tile(base):
    # A rounded tile with a drop shadow: every face stands on one, so the column reads as buttons.
    face = vertical_gradient(tuple(min(255, c + 45) for c in base[:3]) + (255,), base, 6, 122)
    return [(box(6, 10, 122, 126, 22), SHADOW), (box(6, 4, 122, 120, 22), face),
            (minus(box(6, 4, 122, 120, 22), box(10, 8, 118, 116, 18)), (255, 255, 255, 70))]


def outlined(shape, fill):
    return [(shape, EDGE), (lambda x, y: shape(x, y) + 3, fill)]


def slab(x0, x1, y0, y1, depth):
    # A box seen from the front and a little above: front face, top and right side.
    return (outlined(polygon([(x0, y0), (x1, y0), (x1 + depth, y0 - depth), (x0 + depth, y0 - depth)]),
                     CONCRETE_TOP)
            + outlined(box(x0, y0, x1, y1), CONCRETE)
            + outlined(polygon([(x1, y0), (x1 + depth, y0 - depth), (x1 + depth, y1 - depth), (x1, y1)]),
                       CONCRETE_SIDE))


def turn_arrow(clockwise):
    # Three quarters of a ring with an arrow head at its end.
    c, r, w = 64, 30, 12
    ring_part = minus(ring(c, 66, r, w), box(c - 4 if clockwise else 0, 0, S if clockwise else c + 4, 66))
    if clockwise:
        head = polygon([(c - 6, 66 - r - 18), (c - 6, 66 - r + 18), (c + 16, 66 - r)])
    else:
        head = polygon([(c + 6, 66 - r - 18), (c + 6, 66 - r + 18), (c - 16, 66 - r)])
    return union(ring_part, head)


def make_pictures():
    # The three sizes: one slab each, as long as its box is against the others.
    save("small", (S, S), tile(BLUE) + slab(42, 78, 70, 86, 8))
    save("mid", (S, S), tile(BLUE) + slab(30, 88, 64, 88, 11))
    save("big", (S, S), tile(BLUE) + slab(18, 96, 58, 92, 14))
    cross = union(segment(40, 40, 88, 88, 16), segment(88, 40, 40, 88, 16))
    save("delete", (S, S), tile(RED) + [(cross, WHITE)])
    save("flipl2", (S, S), tile(AMBER) + [(turn_arrow(False), WHITE)])
    save("flipr2", (S, S), tile(AMBER) + [(turn_arrow(True), WHITE)])
    tick = union(segment(36, 66, 56, 86, 16), segment(56, 86, 94, 42, 16))
    save("finish", (S, S), tile(GREEN) + [(tick, WHITE)])
    # Deselect: a dashed frame around nothing.
    dashes = union(*[segment(x, 34, x + 12, 34, 8) for x in (34, 58, 82)],
                   *[segment(x, 94, x + 12, 94, 8) for x in (34, 58, 82)],
                   *[segment(34, y, 34, y + 12, 8) for y in (46, 70)],
                   *[segment(94, y, 94, y + 12, 8) for y in (46, 70)])
    save("deselect", (S, S), tile((110, 116, 128, 255)) + [(dashes, WHITE)])


def make_texture():
    # Cast concrete: fine grain, a few pores and the faint seams of the shuttering boards.
    rnd = random.Random(9)
    pores = {(rnd.randrange(64), rnd.randrange(64)) for _ in range(40)}

    def concrete(x, y):
        v = 168 + rnd.uniform(-9, 9)
        if (x, y) in pores:
            v -= 45
        if y % 32 == 0:
            v -= 14
        return (v, v, v - 4)
    noise_texture("texture_concrete", (64, 64), concrete)


def make():
    make_pictures()
    make_texture()
    for name, material in LOOKS.items():
        with open(os.path.join(MATERIALS, name + ".json"), "w") as f:
            json.dump(material, f)
            f.write("\n")
