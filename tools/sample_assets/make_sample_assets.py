#!/usr/bin/python3
"""Generates the sample game's packaged pictures and fonts.

Everything is drawn from code with Pillow, and the TrueType font is a subset of Debian's
WenQuanYi Micro Hei (Latin and CJK) holding only the characters the sample's texts use, so
the files stay small. Needs Debian's python3-pil, python3-fonttools and fonts-wqy-microhei;
the output is committed.

usage: make_sample_assets.py PACKAGED_ROOT
"""
import os
import re
import sys

from PIL import Image, ImageDraw, ImageFont
from fontTools import subset

SOURCE_FONT = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"
DESIGN_WIDTH, DESIGN_HEIGHT = 640, 1136


def path_in(root, name):
    full = os.path.join(root, name)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    return full


def vertical_gradient(size, top, bottom):
    width, height = size
    picture = Image.new("RGB", size)
    draw = ImageDraw.Draw(picture)
    for y in range(height):
        t = y / max(1, height - 1)
        colour = tuple(round(a + (b - a) * t) for a, b in zip(top, bottom))
        draw.line([(0, y), (width, y)], fill=colour)
    return picture


def centred_text(draw, box, text, font, fill):
    left, top, right, bottom = draw.textbbox((0, 0), text, font=font)
    x = box[0] + (box[2] - box[0] - (right - left)) / 2 - left
    y = box[1] + (box[3] - box[1] - (bottom - top)) / 2 - top
    draw.text((x, y), text, font=font, fill=fill)


def splash(root, number, caption, background, font):
    picture = Image.new("RGB", (DESIGN_WIDTH, DESIGN_HEIGHT), background)
    draw = ImageDraw.Draw(picture)
    centred_text(draw, (0, 0, DESIGN_WIDTH, DESIGN_HEIGHT), caption, font, (255, 255, 255))
    picture.save(path_in(root, f"scene/splash_{number}.png"), optimize=True)


def rounded_panel(size, fill, radius, outline=None):
    picture = Image.new("RGBA", size, (0, 0, 0, 0))
    ImageDraw.Draw(picture).rounded_rectangle([0, 0, size[0] - 1, size[1] - 1], radius, fill=fill,
                                              outline=outline, width=2)
    return picture


def cloud(size):
    """Three puffs filling the box edge to edge, so tiles 30 units apart make one band; the
    outline is drawn under the fill, so it rings the cloud and not each puff."""
    picture = Image.new("RGBA", size, (0, 0, 0, 0))
    draw = ImageDraw.Draw(picture)
    w, h = size
    puffs = ([0, h * 0.3, w * 0.6, h - 1], [w * 0.2, h * 0.05, w * 0.8, h * 0.75], [w * 0.4, h * 0.3, w - 1, h - 1])
    for box in puffs:
        draw.ellipse(box, fill=(170, 190, 230, 255))
    for left, top, right, bottom in puffs:
        draw.ellipse([left + 1.5, top + 1.5, right - 1.5, bottom - 1.5], fill=(240, 246, 255, 255))
    return picture


NUMBER_FILL = (255, 214, 64, 255)
NUMBER_OUTLINE = (48, 24, 0, 255)


def bitmap_number_font(root, font_path):
    """A text .fnt with one page: digits, '.', '%' and '-', yellow with a dark outline, so
    the loading screen's percentage reads over the dark track and the white clouds alike."""
    glyphs = "0123456789.%-"
    size = 72
    stroke = 6
    font = ImageFont.truetype(font_path, size)
    ascent, descent = font.getmetrics()
    line_height = ascent + descent + 2 * stroke
    cells = []
    x = 0
    for ch in glyphs:
        left, top, right, bottom = font.getbbox(ch, stroke_width=stroke)
        width = max(1, right - left)
        height = max(1, bottom - top)
        cells.append((ch, x, width, height, left, top + stroke, round(font.getlength(ch)) + stroke))
        x += width + 2
    page = Image.new("RGBA", (x, line_height), (0, 0, 0, 0))
    draw = ImageDraw.Draw(page)
    lines = []
    for ch, cx, width, height, left, top, advance in cells:
        draw.text((cx - left, stroke - top), ch, font=font, fill=NUMBER_FILL, stroke_width=stroke,
                  stroke_fill=NUMBER_OUTLINE)
        lines.append(f"char id={ord(ch)} x={cx} y=0 width={width} height={height} xoffset={left} "
                     f"yoffset={top} xadvance={advance} page=0 chnl=15")
    page.save(path_in(root, "font/font_uiNums.png"), optimize=True)
    with open(path_in(root, "font/font_uiNums.fnt"), "w", encoding="utf-8") as out:
        out.write(f'info face="uiNums" size={size} bold=0 italic=0 charset="" unicode=1 stretchH=100 '
                  f"smooth=1 aa=1 padding=0,0,0,0 spacing=2,0\n")
        out.write(f"common lineHeight={line_height} base={ascent + stroke} scaleW={page.width} scaleH={page.height} "
                  f"pages=1 packed=0\n")
        out.write('page id=0 file="font_uiNums.png"\n')
        out.write(f"chars count={len(lines)}\n")
        out.write("\n".join(lines) + "\n")


def texts_of_language_tables(root):
    characters = set()
    config_dir = os.path.join(root, "config")
    for name in sorted(os.listdir(config_dir)):
        if name.startswith("language_") and name.endswith(".xml"):
            with open(os.path.join(config_dir, name), encoding="utf-8") as table:
                characters.update(re.sub(r"<[^>]*>", "", table.read()))
    return characters


def truetype_font(root):
    characters = texts_of_language_tables(root) | {chr(c) for c in range(0x20, 0x7F)}
    options = subset.Options()
    options.layout_features = []
    options.name_IDs = ["*"]
    options.font_number = 0  # the collection's first face
    options.drop_tables += ["FFTM"]
    font = subset.load_font(SOURCE_FONT, options)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=sorted(ord(c) for c in characters if c.isprintable()))
    subsetter.subset(font)
    subset.save_font(font, path_in(root, "font/DFPHaiBaoW12.ttf"), options)


def main(root):
    truetype_font(root)
    font_path = os.path.join(root, "font/DFPHaiBaoW12.ttf")
    title = ImageFont.truetype(font_path, 56)

    splash(root, 1, "Tesselark", (24, 28, 48), title)
    splash(root, 2, "Vellumreach", (40, 22, 52), title)

    vertical_gradient((DESIGN_WIDTH, DESIGN_HEIGHT), (18, 32, 70), (92, 40, 96)).save(
        path_in(root, "ui/background/startBg.jpg"), quality=70, optimize=True)

    logo = Image.new("RGBA", (600, 200), (0, 0, 0, 0))
    centred_text(ImageDraw.Draw(logo), (0, 0, 600, 200), "Vellumreach", ImageFont.truetype(font_path, 96),
                 (255, 236, 180, 255))
    logo.save(path_in(root, "ui/background/ui_coming_logo.png"), optimize=True)

    # The loading screen's bar. Its set-up places the track's top-left corner at the bar
    # background's centre minus half the track's width, tiles of the cloud at 30 * i + 5
    # (i = 0 to 13) and 5 below the track's top, and the head (the same cloud) centred 20
    # below the track's top at 20 left of the fill fraction of the track's width. With a
    # 430 x 40 track and a 30 x 30 cloud the tiles fill 5..425 of the track, 5 from each
    # edge; the head rides on the last tile (on it exactly at 100 %), and the percentage
    # sits on the track's middle line.
    rounded_panel((520, 110), (10, 12, 30, 210), 24).save(path_in(root, "ui/common/loading_bg.png"), optimize=True)
    rounded_panel((430, 40), (40, 46, 80, 255), 14, outline=(150, 160, 210, 255)).save(
        path_in(root, "ui/common/loading_strip_back.png"), optimize=True)
    cloud((30, 30)).save(path_in(root, "ui/common/loading_yun.png"), optimize=True)

    bitmap_number_font(root, font_path)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
