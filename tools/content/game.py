"""The game's own pictures, textures and sounds: buttons, icons, the HUD, the map, block textures."""
import math
import random

from draw import *  # noqa: F401,F403 (the shapes, colours and writers are this module's vocabulary)

# ---------------------------------------------------------------- pictures

WHITE = (255, 255, 255, 255)
SHADOW = (0, 0, 0, 70)
ORANGE = (242, 140, 32, 255)
GREEN = (64, 176, 72, 255)
BLUE = (48, 120, 214, 255)
RED = (214, 56, 48, 255)
GREY = (120, 126, 134, 255)
GOLD = (255, 200, 40, 255)
DARK = (40, 44, 52, 255)


def round_button(name, base, glyph):
    s = 128
    face = vertical_gradient(tuple(min(255, c + 40) for c in base[:3]) + (255,), base, 8, 120)
    save(name, (s, s), [
        (circle(64, 68, 58), SHADOW),
        (circle(64, 64, 58), face),
        (ring(64, 64, 55, 3), (255, 255, 255, 90)),
        (glyph, WHITE),
    ])


def arrow(cx, cy, direction, size=34):
    # A fat arrow pointing along direction (dx, dy).
    dx, dy = direction
    px, py = -dy, dx

    def p(a, b):
        return (cx + dx * a + px * b, cy + dy * a + py * b)
    return polygon([p(size, 0), p(0, size), p(0, size * 0.45), p(-size, size * 0.45),
                    p(-size, -size * 0.45), p(0, -size * 0.45), p(0, -size)])


def gear(cx, cy):
    teeth = [box(cx - 7, cy - 40, cx + 7, cy + 40, 3)]
    shapes = []
    for i in range(4):
        a = i * math.pi / 4
        ca, sa = math.cos(a), math.sin(a)
        pts = [(-7, -40), (7, -40), (7, 40), (-7, 40)]
        shapes.append(polygon([(cx + x * ca - y * sa, cy + x * sa + y * ca) for x, y in pts]))
    del teeth
    return minus(union(circle(cx, cy, 29), *shapes), circle(cx, cy, 12))


def make_pictures():
    os.makedirs(PICTURES, exist_ok=True)
    c = 64
    round_button("button_shoot", RED, union(circle(c, c, 22), ring(c, c, 34, 6),
                                            box(c - 3, c - 46, c + 3, c - 28), box(c - 3, c + 28, c + 3, c + 46),
                                            box(c - 46, c - 3, c - 28, c + 3), box(c + 28, c - 3, c + 46, c + 3)))
    round_button("button_pause", BLUE, union(box(c - 22, c - 28, c - 6, c + 28, 3), box(c + 6, c - 28, c + 22, c + 28, 3)))
    round_button("button_play", GREEN, polygon([(c - 18, c - 30), (c + 30, c), (c - 18, c + 30)]))
    round_button("button_back", BLUE, arrow(c + 2, c, (-1, 0), 30))
    round_button("button_next", GREEN, arrow(c - 2, c, (1, 0), 30))
    round_button("button_settings", GREY, gear(c, c))
    round_button("button_close", RED, union(segment(c - 24, c - 24, c + 24, c + 24, 14),
                                            segment(c - 24, c + 24, c + 24, c - 24, 14)))
    restart = union(minus(ring(c, c, 26, 12), polygon([(c, c), (c + 60, c - 60), (c + 60, c)])),
                    polygon([(c + 12, c - 44), (c + 40, c - 26), (c + 10, c - 8)]))
    round_button("button_restart", ORANGE, restart)
    round_button("button_menu", GREY, union(box(c - 28, c - 26, c + 28, c - 14, 4), box(c - 28, c - 6, c + 28, c + 6, 4),
                                            box(c - 28, c + 14, c + 28, c + 26, 4)))
    for name, d in (("left", (-1, 0)), ("right", (1, 0)), ("up", (0, -1)), ("down", (0, 1))):
        round_button("arrow_" + name, DARK, arrow(c, c, d, 32))

    # Icons for the menus.
    round_button("icon_sound_on", BLUE, union(polygon([(c - 34, c - 12), (c - 18, c - 12), (c, c - 30), (c, c + 30), (c - 18, c + 12), (c - 34, c + 12)]),
                                              minus(ring(c + 4, c, 18, 6), box(c - 40, c - 40, c + 8, c + 40)),
                                              minus(ring(c + 4, c, 32, 6), box(c - 40, c - 40, c + 8, c + 40))))
    round_button("icon_sound_off", GREY, union(polygon([(c - 34, c - 12), (c - 18, c - 12), (c, c - 30), (c, c + 30), (c - 18, c + 12), (c - 34, c + 12)]),
                                               segment(c + 10, c - 14, c + 34, c + 14, 7), segment(c + 10, c + 14, c + 34, c - 14, 7)))
    round_button("icon_achievements", GOLD, union(minus(box(c - 26, c - 34, c + 26, c + 2, 14), box(c - 30, c - 40, c + 30, c - 30)),
                                                 box(c - 5, c, c + 5, c + 18), box(c - 20, c + 18, c + 20, c + 28, 3)))
    round_button("icon_leaderboard", BLUE, union(box(c - 34, c - 2, c - 14, c + 30, 2), box(c - 10, c - 30, c + 10, c + 30, 2),
                                                 box(c + 14, c - 14, c + 34, c + 30, 2)))
    round_button("icon_build", ORANGE, union(box(c - 30, c + 6, c + 30, c + 30, 3), box(c - 30, c - 22, c - 2, c + 2, 3),
                                             box(c + 2, c - 22, c + 30, c + 2, 3), box(c - 14, c - 48 + 0, c + 14, c - 26, 3)))
    round_button("icon_more_games", GREEN, union(box(c - 30, c - 30, c - 4, c - 4, 4), box(c + 4, c - 30, c + 30, c - 4, 4),
                                                 box(c - 30, c + 4, c - 4, c + 30, 4), box(c + 4, c + 4, c + 30, c + 30, 4)))
    round_button("icon_ball", DARK, union(circle(c, c, 28)))

    # Lives: a cannon ball, full and spent.
    save("life_full", (64, 64), [(circle(32, 34, 27), SHADOW), (circle(32, 32, 27), vertical_gradient((90, 96, 110, 255), (20, 22, 28, 255), 6, 58)),
                                 (circle(23, 22, 7), (255, 255, 255, 120))])
    save("life_empty", (64, 64), [(ring(32, 32, 25, 4), (60, 64, 72, 200)), (circle(32, 32, 23), (60, 64, 72, 60))])

    # The ribbon behind titles.
    save("ribbon", (512, 128), [
        (polygon([(0, 30), (70, 30), (70, 110), (0, 110), (24, 70)]), (150, 30, 28, 255)),
        (polygon([(512, 30), (442, 30), (442, 110), (512, 110), (488, 70)]), (150, 30, 28, 255)),
        (box(40, 14, 472, 96, 6), vertical_gradient((236, 72, 60, 255), (180, 40, 34, 255), 14, 96)),
        (box(48, 22, 464, 26), (255, 255, 255, 70)),
    ])

    for name, fill in (("star_full", vertical_gradient((255, 230, 90, 255), (240, 160, 20, 255), 6, 120)),
                       ("star_empty", (90, 94, 104, 200))):
        pts = star_points(64, 68, 58, 25)
        save(name, (128, 128), [(polygon([(x, y + 4) for x, y in pts]), SHADOW), (polygon(pts), fill),
                                (polygon(star_points(64, 68, 44, 19)), (255, 255, 255, 40))])

    # The level map's sprites.
    # Locked: the number stays readable in the middle, a small padlock sits under it.
    save("level_lock", (128, 128), [
        (circle(64, 68, 56), SHADOW), (circle(64, 64, 56), vertical_gradient((124, 130, 144, 255), (84, 90, 104, 255), 8, 120)),
        (ring(64, 64, 52, 3), (255, 255, 255, 70)),
        (minus(box(55, 84, 73, 104, 9), box(59, 88, 69, 104, 5)), WHITE),
        (box(50, 96, 78, 114, 4), GOLD), (circle(64, 104, 3), DARK)])
    save("level_unlock", (128, 128), [
        (circle(64, 68, 56), SHADOW), (circle(64, 64, 56), vertical_gradient((120, 214, 120, 255), (48, 150, 56, 255), 8, 120)),
        (ring(64, 64, 52, 4), (255, 255, 255, 120))])
    # The level to play next: warmer, with a bright rim.
    save("level_focused", (128, 128), [
        (circle(64, 68, 56), SHADOW), (circle(64, 64, 56), vertical_gradient((255, 190, 90, 255), (236, 130, 30, 255), 8, 120)),
        (ring(64, 64, 51, 6), (255, 255, 255, 220))])
    save("level_focus", (160, 160), [(ring(80, 80, 70, 10), (255, 230, 90, 255)), (ring(80, 80, 62, 3), (255, 255, 255, 180))])
    # The map's page icons: the current page bright and larger.
    save("page_selected", (32, 32), [(circle(16, 17, 13), SHADOW), (circle(16, 16, 13), GOLD),
                                     (ring(16, 16, 11, 2), (255, 255, 255, 200))])
    save("page_unselected", (20, 20), [(circle(10, 10, 8), (200, 206, 220, 255))])
    save("path_dot", (32, 32), [(circle(16, 17, 11), SHADOW), (circle(16, 16, 11), (250, 244, 230, 255))])
    save("path_segment", (64, 16), [(box(0, 3, 64, 13, 5), (250, 244, 230, 230))])

    save("crosshair", (64, 64), [(ring(32, 32, 20, 6), (0, 0, 0, 110)), (ring(32, 32, 20, 3), WHITE),
                                 (union(box(30.5, 2, 33.5, 18), box(30.5, 46, 33.5, 62), box(2, 30.5, 18, 33.5), box(46, 30.5, 62, 33.5)), WHITE),
                                 (circle(32, 32, 3), (255, 60, 50, 255))])

    # Loading: a ring of dots fading round.
    dots = []
    for i in range(8):
        a = i * math.pi / 4 - math.pi / 2
        dots.append((circle(64 + 44 * math.cos(a), 64 + 44 * math.sin(a), 12), (255, 255, 255, 255 - i * 26)))
    save("loading", (128, 128), dots)

    save("joystick_base", (256, 256), [(circle(128, 128, 124), (20, 24, 30, 110)), (ring(128, 128, 118, 6), (255, 255, 255, 150)),
                                       (arrow(128, 30, (0, -1), 12), (255, 255, 255, 150)), (arrow(128, 226, (0, 1), 12), (255, 255, 255, 150)),
                                       (arrow(30, 128, (-1, 0), 12), (255, 255, 255, 150)), (arrow(226, 128, (1, 0), 12), (255, 255, 255, 150))])
    save("joystick_knob", (128, 128), [(circle(64, 68, 56), SHADOW),
                                       (circle(64, 64, 56), vertical_gradient((250, 250, 250, 255), (180, 186, 196, 255), 8, 120)),
                                       (ring(64, 64, 40, 4), (140, 146, 156, 255))])

    save("panel", (256, 256), [(box(4, 10, 252, 252, 28), SHADOW),
                               (box(4, 4, 252, 246, 28), vertical_gradient((255, 250, 240, 255), (232, 222, 200, 255), 4, 246)),
                               (minus(box(12, 12, 244, 238, 22), box(16, 16, 240, 234, 19)), (190, 170, 130, 255))])
    make_kit()
    make_gauges()
    make_textures()


def make_textures():
    rnd = random.Random(7)
    grain = [rnd.uniform(-1, 1) for _ in range(64)]

    def wood(x, y):
        # Rings that wobble along the grain, fine noise on top. Tiles: every term has period 64.
        v = math.sin((y + 3 * math.sin(x * 2 * math.pi / 64) + grain[x % 64] * 1.5) * 2 * math.pi / 8)
        k = 0.5 + 0.5 * v
        n = rnd.uniform(-6, 6)
        return (170 + 40 * k + n, 112 + 28 * k + n, 60 + 16 * k + n)
    noise_texture("texture_wood", (64, 64), wood)

    def brick(x, y):
        row = y // 16
        shift = 16 if row % 2 else 0
        mortar = y % 16 < 2 or (x + shift) % 32 < 2
        if mortar:
            return (200 + rnd.uniform(-8, 8),) * 3
        tone = ((x + shift) // 32 * 7 + row * 13) % 5 * 6
        n = rnd.uniform(-10, 10)
        return (170 + tone + n, 70 + tone / 2 + n, 52 + n)
    noise_texture("texture_brick", (64, 64), brick)

    cells = [(rnd.uniform(0, 64), rnd.uniform(0, 64), rnd.uniform(-14, 14)) for _ in range(14)]

    def stone(x, y):
        # Cobbles from the nearest seed (wrapped so the picture tiles), darker at their edges.
        ds = []
        for cx, cy, tone in cells:
            dx = min(abs(x - cx), 64 - abs(x - cx))
            dy = min(abs(y - cy), 64 - abs(y - cy))
            ds.append((math.hypot(dx, dy), tone))
        ds.sort()
        edge = ds[1][0] - ds[0][0]
        shade = -40 if edge < 1.5 else 0
        n = rnd.uniform(-7, 7)
        v = 150 + ds[0][1] + shade + n
        return (v, v, v + 6)
    noise_texture("texture_stone", (64, 64), stone)

    def field(x, y):
        n = rnd.uniform(-14, 14)
        blade = 10 if rnd.random() < 0.12 else 0
        return (84 + n, 150 + n + blade, 62 + n / 2)
    noise_texture("texture_field", (64, 64), field)

    def metal(x, y):
        n = rnd.uniform(-5, 5)
        return (70 + n + 10 * math.sin(y * 2 * math.pi / 32), 74 + n, 82 + n)
    noise_texture("texture_metal", (32, 32), metal)


def make_kit():
    # A wide button: a pill with a lit top and a darker lip, on its shadow. It is drawn light and
    # grey so that the widget's colour gives it its hue.
    save("button_wide", (320, 96), [
        (box(6, 12, 314, 94, 30), SHADOW),
        (box(6, 4, 314, 86, 30), (170, 170, 170, 255)),
        (box(6, 4, 314, 80, 30), vertical_gradient((255, 255, 255, 255), (226, 226, 226, 255), 4, 80)),
        (box(22, 10, 298, 30, 12), (255, 255, 255, 90)),
    ])
    # The slider's knob.
    save("slider_knob", (64, 64), [
        (circle(32, 35, 26), SHADOW), (circle(32, 32, 26), (196, 128, 20, 255)),
        (circle(32, 31, 23), vertical_gradient((255, 236, 150, 255), (244, 170, 40, 255), 8, 54)),
        (circle(32, 31, 7), (255, 255, 255, 150)),
    ])
    # A plate for wide strips, so that its corners are not stretched.
    save("panel_wide", (512, 80), [
        (box(2, 6, 510, 80, 22), SHADOW),
        (box(2, 2, 510, 76, 22), vertical_gradient((255, 250, 240, 255), (232, 222, 200, 255), 2, 76)),
        (minus(box(8, 8, 504, 70, 17), box(11, 11, 501, 67, 14)), (190, 170, 130, 255)),
    ])

    # The menu's "How to play": a question mark on a round button.
    c = 64
    round_button("icon_help", BLUE, union(minus(ring(c, 50, 20, 10), box(20, 50, 64, 90)),
                                          box(59, 58, 69, 80, 2), circle(c, 96, 7)))

    # How to play, one picture a page.
    sky = vertical_gradient((120, 180, 240, 255), (200, 228, 250, 255), 0, 120)
    grass = vertical_gradient((96, 170, 70, 255), (60, 130, 50, 255), 120, 192)
    wood = (196, 128, 70, 255)
    frame = minus(box(0, 0, 256, 192, 14), box(5, 5, 251, 187, 10))
    tower = [(box(116, 120 - 22 * (k + 1), 140, 120 - 22 * k - 2, 2), wood) for k in range(4)]
    save("howto_aim", (256, 192), [
        (box(0, 0, 256, 192, 14), sky), (box(0, 120, 256, 192), grass), *tower,
        (minus(ring(128, 130, 84, 8), box(100, 100, 156, 192)), (255, 255, 255, 230)),
        (polygon([(36, 146), (60, 132), (58, 156)]), WHITE),
        (polygon([(220, 146), (196, 132), (198, 156)]), WHITE),
        (frame, (190, 170, 130, 255)),
    ])
    save("howto_charge", (256, 192), [
        (box(0, 0, 256, 192, 14), (44, 52, 70, 255)),
        (circle(96, 100, 50), RED), (ring(96, 100, 30, 6), WHITE), (circle(96, 100, 14), WHITE),
        (box(176, 30, 206, 170, 10), (28, 32, 42, 255)),
        (box(180, 80, 202, 166, 7), vertical_gradient((240, 70, 40, 255), (255, 220, 70, 255), 80, 166)),
        (polygon([(150, 150), (150, 100), (162, 112), (170, 96), (176, 100), (168, 116), (184, 118)]), WHITE),
        (frame, (190, 170, 130, 255)),
    ])
    save("howto_topple", (256, 192), [
        (box(0, 0, 256, 192, 14), sky), (box(0, 120, 256, 192), grass),
        (box(60, 98, 84, 120, 2), wood), (box(60, 74, 84, 96, 2), wood),
        (polygon([(100, 120), (122, 112), (130, 132), (108, 140)]), wood),
        (polygon([(140, 92), (160, 78), (172, 96), (152, 110)]), wood),
        (circle(200, 70, 14), DARK),
        (union(box(150, 30, 156, 50), box(143, 37, 163, 43)), GOLD),
        (frame, (190, 170, 130, 255)),
    ])


def make_gauges():
    # The level's progress bar: a dark frame, a green fill (drawn cut to the progress), and the
    # marker of the share that wins.
    save("bar_frame", (256, 32), [
        (box(1, 1, 255, 31, 14), (255, 255, 255, 220)),
        (box(4, 4, 252, 28, 11), (28, 32, 42, 200)),
    ])
    save("bar_fill", (256, 32), [
        (box(4, 4, 252, 28, 11), vertical_gradient((150, 236, 110, 255), (46, 150, 56, 255), 4, 28)),
        (box(10, 7, 246, 12, 3), (255, 255, 255, 70)),
    ])
    save("goal_mark", (32, 64), [
        (box(13, 14, 19, 62, 2), (40, 30, 10, 160)),
        (box(14, 14, 18, 60, 2), (255, 214, 64, 255)),
        (polygon([(3, 2), (29, 2), (16, 18)]), (255, 214, 64, 255)),
    ])

    # The shot's power: a tall frame with ticks and a fill that warms from yellow to red.
    def warm(x, y):
        t = max(0.0, min(1.0, (y - 6) / 244))
        top, mid, bottom = (232, 48, 36), (248, 140, 32), (255, 226, 70)
        a, b, u = (top, mid, t * 2) if t < 0.5 else (mid, bottom, t * 2 - 1)
        return tuple(a[i] + (b[i] - a[i]) * u for i in range(3)) + (255,)
    ticks = union(*[box(30, 6 + k * 244 / 8 - 1, 42, 6 + k * 244 / 8 + 1) for k in range(1, 8)])
    save("power_frame", (48, 256), [
        (box(1, 1, 47, 255, 14), (255, 255, 255, 220)),
        (box(4, 4, 44, 252, 11), (28, 32, 42, 200)),
        (ticks, (255, 255, 255, 90)),
    ])
    save("power_fill", (48, 256), [
        (box(4, 4, 44, 252, 11), warm),
        (box(9, 10, 16, 246, 3), (255, 255, 255, 60)),
    ])


def make_sounds():
    os.makedirs(SOUNDS, exist_ok=True)
    rnd = random.Random(11)

    # Cannon shot: a low thump falling in pitch under a burst of filtered noise.
    out, low = [], 0.0
    n = int(RATE * 0.7)
    for i in range(n):
        t = i / RATE
        low += (rnd.uniform(-1, 1) - low) * 0.08
        boom = math.sin(2 * math.pi * (90 * t - 60 * t * t)) * math.exp(-t * 6)
        out.append(0.7 * boom + 1.6 * low * math.exp(-t * 9))
    write_wav("cannon_shot", out)

    # Empty click: two short metallic ticks.
    out = []
    for i in range(int(RATE * 0.12)):
        t = i / RATE
        tick = math.sin(2 * math.pi * 2400 * t) * math.exp(-t * 120)
        t2 = t - 0.05
        tick2 = math.sin(2 * math.pi * 1800 * t2) * math.exp(-t2 * 140) if t2 > 0 else 0.0
        out.append(0.6 * tick + 0.4 * tick2)
    write_wav("empty_click", out)

    # Block landing: a dull knock of wood on grass.
    out, low = [], 0.0
    for i in range(int(RATE * 0.25)):
        t = i / RATE
        low += (rnd.uniform(-1, 1) - low) * 0.2
        knock = math.sin(2 * math.pi * 180 * t) * math.exp(-t * 30)
        out.append(0.6 * knock + 0.7 * low * math.exp(-t * 40))
    write_wav("block_land", out)

    # Block on block: a hollow wooden knock, two resonances over a short click.
    out = []
    for i in range(int(RATE * 0.22)):
        t = i / RATE
        body = 0.55 * math.sin(2 * math.pi * 410 * t) * math.exp(-t * 38)
        body += 0.3 * math.sin(2 * math.pi * 770 * t) * math.exp(-t * 55)
        click = rnd.uniform(-1, 1) * math.exp(-t * 400) * 0.5
        out.append(body + click)
    write_wav("block_hit", out)

    # A ball rolling on grass: a soft rumble that loops without a seam.
    n = int(RATE * 1.0)
    raw, low, lower = [], 0.0, 0.0
    for i in range(n + RATE // 10):
        low += (rnd.uniform(-1, 1) - low) * 0.05
        lower += (low - lower) * 0.05
        raw.append(lower * 9.0)
    fade = RATE // 10
    out = raw[:n]
    for i in range(fade):  # the tail past the end blends into the start
        a = i / fade
        out[i] = out[i] * a + raw[n + i] * (1 - a)
    write_wav("ball_roll", out)

    # UI click: a short round pop.
    out = []
    for i in range(int(RATE * 0.06)):
        t = i / RATE
        out.append(0.5 * math.sin(2 * math.pi * (1300 - 5000 * t) * t) * math.exp(-t * 70))
    write_wav("ui_click", out)

    # The charge: a tone rising over the 0.9 s a full charge takes, a little brighter as it goes.
    out, phase = [], 0.0
    n = int(RATE * 0.9)
    for i in range(n):
        t = i / RATE
        f = 220 * 4 ** (t / 0.9)
        phase += 2 * math.pi * f / RATE
        v = math.sin(phase) + 0.25 * (t / 0.9) * math.sin(2 * phase)
        env = min(1.0, t / 0.03) * (0.25 + 0.2 * t / 0.9)
        out.append(v * env)
    write_wav("charge_rise", out)

    def bell(f, t):
        return (math.sin(2 * math.pi * f * t) + 0.4 * math.sin(4 * math.pi * f * t) +
                0.15 * math.sin(6 * math.pi * f * t)) * math.exp(-t * 3.0)

    # Won: a rising major arpeggio ending on a held chord.
    notes = [(0.0, 523.25), (0.11, 659.25), (0.22, 783.99), (0.33, 1046.5)]
    chord = [523.25, 659.25, 783.99, 1046.5]
    out = []
    for i in range(int(RATE * 1.6)):
        t = i / RATE
        v = sum(0.22 * bell(f, t - at) for at, f in notes if t >= at and t < 0.45)
        if t >= 0.45:
            v += sum(0.13 * bell(f, t - 0.45) for f in chord)
        out.append(v * min(1.0, (1.6 - t) / 0.1))
    write_wav("win_sting", out)

    # Lost: four falling notes, the last one bending down.
    notes = [392.0, 369.99, 349.23, 329.63]
    out, phase = [], 0.0
    for i in range(int(RATE * 1.8)):
        t = i / RATE
        k = min(3, int(t / 0.3))
        local = t - k * 0.3
        f = notes[k] * (1 - 0.06 * max(0.0, t - 0.9)) * (1 + 0.01 * math.sin(2 * math.pi * 6 * t))
        phase += 2 * math.pi * f / RATE
        env = min(1.0, local / 0.02) * (math.exp(-local * 4) if k < 3 else math.exp(-local * 1.6))
        out.append(0.35 * (math.sin(phase) + 0.3 * math.sin(3 * phase)) * env)
    write_wav("loss_sting", out)

    write_wav("music_menu", music([(261.63, "major"), (220.0, "minor"), (174.61, "major"),
                                   (196.0, "major")], bpm=84, seed=5))
    write_wav("music_level", music([(220.0, "minor"), (174.61, "major"), (261.63, "major"),
                                    (196.0, "major")], bpm=100, seed=9))


def music(progression, bpm, seed):
    """Four bars a chord, twice round: a soft pad, a bass on the beat and a plucked arpeggio with
    a few random turns. Notes ringing past the end wrap to the start, so the loop has no seam."""
    rnd = random.Random(seed)
    beat = 60.0 / bpm
    bars = len(progression) * 2
    n = int(RATE * beat * 4 * bars)
    out = [0.0] * n
    third = {"major": 4, "minor": 3}

    def add(start, length, f, gain, decay, harmonics):
        s0 = int(start * RATE)
        for i in range(int(length * RATE)):
            t = i / RATE
            env = min(1.0, t / 0.01) * math.exp(-t * decay)
            v = sum(a * math.sin(2 * math.pi * f * h * t) for h, a in harmonics)
            out[(s0 + i) % n] += gain * env * v

    for bar in range(bars):
        root, quality = progression[bar % len(progression)]
        chord = [root, root * 2 ** (third[quality] / 12), root * 2 ** (7 / 12)]
        t0 = bar * 4 * beat
        for f in chord:  # pad: slow swell, long tail
            s0 = int(t0 * RATE)
            length = int(4 * beat * RATE * 1.3)
            for i in range(length):
                t = i / RATE
                env = min(1.0, t / (beat * 1.5)) * math.exp(-max(0.0, t - 4 * beat) * 3)
                out[(s0 + i) % n] += 0.05 * env * (math.sin(2 * math.pi * f * t) +
                                                   0.3 * math.sin(2 * math.pi * f * 2.002 * t))
        for b in range(4):  # bass
            add(t0 + b * beat, beat * 0.9, root / 2, 0.16, 5.0, [(1, 1.0), (2, 0.3)])
        pattern = [0, 1, 2, 1, 2, 1, 0, 2]
        for k in range(8):  # arpeggio in eighths, an octave up
            f = chord[pattern[k]] * 2 * (2 if rnd.random() < 0.15 else 1)
            add(t0 + k * beat / 2, beat * 1.2, f, 0.07, 6.0, [(1, 1.0), (2, 0.25), (3, 0.1)])
    peak = max(abs(v) for v in out) or 1.0
    return [v * 0.6 / peak for v in out]


def make():
    make_pictures()
    make_sounds()
