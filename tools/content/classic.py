"""The classic mode's pictures: the wooden plank of the classic menu's buttons and the frame
of the classic round's gauges."""
import math

from draw import *  # noqa: F401,F403 (the shapes and writers are this module's vocabulary)

SHADOW = (0, 0, 0, 80)


def wood(x, y):
    # Warm planks with a few dark grain lines that wave along the plank.
    grain = math.sin(y * 0.55 + math.sin(x * 0.045) * 2.2) * 0.5 + 0.5
    dark = 26 * grain ** 6
    return (182 - dark, 124 - dark * 0.8, 66 - dark * 0.5, 255)


def make_plank():
    w, h = 256, 80
    save("classic_plank", (w, h), [
        (box(4, 8, w - 4, h - 2, 14), SHADOW),
        (box(4, 4, w - 4, h - 6, 14), (96, 58, 26, 255)),
        (box(9, 9, w - 9, h - 11, 10), wood),
        (box(12, 11, w - 12, 19, 4), (255, 236, 200, 60)),
        (circle(22, h / 2 - 1, 4), (70, 44, 22, 255)),
        (circle(w - 22, h / 2 - 1, 4), (70, 44, 22, 255)),
    ])


def make_gauge():
    w, h = 128, 32
    save("classic_gauge", (w, h), [
        (box(1, 1, w - 1, h - 1, 12), (30, 26, 22, 210)),
        (ring_box(w, h), (255, 226, 150, 255)),
    ])


def ring_box(w, h):
    outer, inner = box(1, 1, w - 1, h - 1, 12), box(4, 4, w - 4, h - 4, 9)
    return minus(outer, inner)


def make():
    os.makedirs(PICTURES, exist_ok=True)
    make_plank()
    make_gauge()
