"""The grid editor's content: its element templates (content/editor/elements.json), the
materials "1", "2" and "3" that the elements wear at random, the grid cell's material, and the
pictures of the element panel's buttons."""
import json

from draw import *  # noqa: F401,F403 (the shapes, colours and writers are this module's vocabulary)

EDITOR = os.path.join(ROOT, "content", "editor")

# Every element stands on a cell of 1 × 1.15; `size` is the box it fills standing (x, height,
# z). The triangle's scale and turn are those its button gives the clone.
ELEMENTS = [
    {"template": "cube", "shape": "Cube", "size": [1, 1, 1]},
    {"template": "Triangle", "shape": "Wedge", "size": [0.714, 1.4375, 0.833],
     "scale": [0.714, 1.4375, 0.833], "euler": [270, 0, 0]},
    {"template": "TriangleLong", "shape": "Wedge", "size": [0.9, 1.0, 2.2]},
    {"template": "Rectangle", "shape": "Cube", "size": [2.0, 0.5, 1.0]},
    {"template": "CylinderElement", "shape": "Cylinder", "size": [0.9, 1.0, 0.9]},
    {"template": "CylinderLong", "shape": "Cylinder", "size": [0.9, 2.2, 0.9]},
]
CELL = {"size": [0.94, 0.04, 1.09]}

LOOKS = {
    "1": {"color": [1.0, 0.9, 0.8, 1.0], "picture": "texture_wood"},
    "2": {"color": [0.55, 0.72, 1.0, 1.0], "picture": "texture_stone"},
    "3": {"color": [1.0, 0.62, 0.5, 1.0], "picture": "texture_brick"},
    "cell": {"color": [0.86, 0.9, 0.96, 1.0]},
}

ICON = (96, 96)
LIGHT = (250, 246, 238, 255)
SIDE = (205, 196, 182, 255)
TOP = (255, 255, 255, 255)
EDGE = (60, 64, 72, 255)


def outlined(shape, fill):
    # The shape filled, with a dark edge of 3 px.
    return [(shape, EDGE), (lambda x, y: shape(x, y) + 3, fill)]


def cylinder(cx, top, bottom, r):
    body = union(box(cx - r, top, cx + r, bottom), ellipse(cx, bottom, r, r * 0.35))
    return outlined(body, SIDE) + outlined(ellipse(cx, top, r, r * 0.35), TOP)


def ellipse(cx, cy, rx, ry):
    return lambda x, y: (math.hypot((x - cx) / rx, (y - cy) / ry) - 1) * min(rx, ry)


def make_icons():
    save("element_cube", ICON, outlined(polygon([(20, 34), (56, 34), (76, 20), (40, 20)]), TOP)
         + outlined(box(20, 34, 56, 78), LIGHT)
         + outlined(polygon([(56, 34), (76, 20), (76, 64), (56, 78)]), SIDE))
    save("element_triangle", ICON, outlined(polygon([(22, 80), (74, 80), (22, 16)]), LIGHT))
    save("element_triangle_long", ICON,
         outlined(polygon([(10, 78), (58, 78), (10, 36)]), LIGHT)
         + outlined(polygon([(10, 36), (40, 20), (88, 62), (58, 78)]), SIDE))
    save("element_rectangle", ICON, outlined(polygon([(10, 52), (66, 52), (86, 40), (30, 40)]), TOP)
         + outlined(box(10, 52, 66, 70), LIGHT)
         + outlined(polygon([(66, 52), (86, 40), (86, 58), (66, 70)]), SIDE))
    save("element_cylinder", ICON, cylinder(48, 36, 72, 24))
    save("element_cylinder_long", ICON, cylinder(48, 14, 82, 18))


def make():
    os.makedirs(EDITOR, exist_ok=True)
    with open(os.path.join(EDITOR, "elements.json"), "w") as f:
        json.dump({"cell": CELL, "elements": ELEMENTS}, f, indent=1)
        f.write("\n")
    for name, material in LOOKS.items():
        with open(os.path.join(MATERIALS, name + ".json"), "w") as f:
            json.dump(material, f)
            f.write("\n")
    make_icons()
