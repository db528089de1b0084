#!/usr/bin/python3
"""The peer beside the engine: matplotlib's mathtext (Debian's python3-matplotlib) renders the same
formulas and the same hundred lines as bench_render's BM_RenderFormula and BM_RenderLines/100 rows
(bench/documents.h), written in its TeX notation: each parsed, laid out and rastered to a bitmap in
memory, many times in this one process.

Prints one line a row, as a benchmark program does: NAME TIME UNIT CPU UNIT, the mean time and the
mean processor time (user and system) of the timed renders. The fonts (mathtext's font objects and its font lookup) stay open across renders, as the
engine keeps its own; mathtext's caches of whole results (a parsed and rastered formula, the size of a
text) are cleared before every render, so that each render does all of its work, as the engine's does.

    bench/peer.py [--min-time SECONDS] [--filter REGEX] [--save FOLDER]

--save writes each row's picture as PNG into FOLDER (not timed), to look at what the peer draws.
"""
import argparse
import re
import sys
import time

import matplotlib

matplotlib.use("Agg")
from matplotlib import mathtext, text  # noqa: E402
from matplotlib.backends.backend_agg import FigureCanvasAgg  # noqa: E402
from matplotlib.figure import Figure  # noqa: E402
from matplotlib.font_manager import FontProperties  # noqa: E402

# The engine's typical formulas, as named in bench/documents.h, in mathtext's notation. Mathtext has no
# matrix: a generalised fraction without its rule between parentheses stands for the 2 x 2 matrix.
FORMULAS = [
    ("fraction", r"\dfrac{a+b}{c+d}"),
    ("nested_fraction", r"\dfrac{1}{1+\dfrac{1}{1+\dfrac{1}{x}}}"),
    ("square_root", r"\sqrt{x^2+y^2}"),
    ("integral", r"\int_0^1 x^2 dx"),
    ("sum", r"\sum_{k=1}^{n} k^2"),
    ("matrix", r"\genfrac{(}{)}{0}{0}{a \quad b}{c \quad d}"),
    ("polynomial", r"x^3+2x^2-5x+7"),
    ("brackets", r"\left(\dfrac{1}{1+\dfrac{1}{x}}\right)\left[\dfrac{x^2}{2}\right]"),
]

# Pixels: the engine draws its text about this large (the em of its 10-point text at 96 dots an inch).
FONT_PIXELS = 16
DPI = 72
LINES = 100
LINES_WIDTH = 800


def many_line_text(lines):
    """The hundred-line document of bench/documents.h (ManyLineDocument): every line with one formula
    and every other line with a second one, the typical formulas in turn."""
    out = []
    for line in range(1, lines + 1):
        first = FORMULAS[line % len(FORMULAS)][1]
        second = FORMULAS[(line + 3) % len(FORMULAS)][1]
        row = "Line %d has $%s$" % (line, first)
        if line % 2 == 0:
            row += " and $%s$ too" % second
        out.append(row)
    return "\n".join(out)


def clear_result_caches():
    mathtext.MathTextParser._parse_cached.cache_clear()
    text._get_text_metrics_with_cache_impl.cache_clear()


PARSER = mathtext.MathTextParser("agg")
FONT = FontProperties(size=FONT_PIXELS * 72 / DPI)


def render_formula(formula):
    """One formula parsed, laid out and rastered: its bitmap (a mathtext FT2Image)."""
    clear_result_caches()
    return PARSER.parse("$" + formula + "$", dpi=DPI, prop=FONT).image


def render_lines(document, height):
    """The lines drawn on a white picture LINES_WIDTH pixels wide, as the engine draws a document: its
    RGBA bytes."""
    clear_result_caches()
    figure = Figure(figsize=(LINES_WIDTH / DPI, height / DPI), dpi=DPI)
    figure.text(0, 1, document, fontproperties=FONT, va="top")
    canvas = FigureCanvasAgg(figure)
    canvas.draw()
    return canvas.buffer_rgba()


def lines_height(document):
    """The height in pixels that the lines take, laid out once (untimed)."""
    figure = Figure(figsize=(LINES_WIDTH / DPI, 1), dpi=DPI)
    label = figure.text(0, 1, document, fontproperties=FONT, va="top")
    canvas = FigureCanvasAgg(figure)
    return int(label.get_window_extent(canvas.get_renderer()).height) + 1


def lines_render():
    document = many_line_text(LINES)
    height = lines_height(document)
    return lambda: render_lines(document, height)


def rows():
    """Each row: its name, its unit and the render's maker (which does the untimed preparation)."""
    for name, formula in FORMULAS:
        yield "BM_RenderFormula/" + name, "us", (lambda f=formula: lambda: render_formula(f))
    yield "BM_RenderLines/%d" % LINES, "ms", lines_render


SCALE = {"us": 1e6, "ms": 1e3}


def mean_seconds(render, min_time):
    """The mean time and processor time of a render, over renders for at least min_time of processor time."""
    start = time.process_time()
    render()  # warm: fonts opened, code paths taken once
    if time.process_time() - start < min_time / 10:
        render()
    count, wall, cpu = 0, time.perf_counter(), time.process_time()
    while True:
        render()
        count += 1
        if time.process_time() - cpu >= min_time:
            return (time.perf_counter() - wall) / count, (time.process_time() - cpu) / count


def save(folder, name, picture):
    import numpy
    from PIL import Image

    pixels = numpy.asarray(picture)
    if pixels.ndim == 2:  # a formula's FT2Image: the ink's coverage, drawn black on white
        pixels = 255 - pixels
    Image.fromarray(pixels).save("%s/peer_%s.png" % (folder, name.split("/", 1)[1]))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--min-time", type=float, default=0.3)
    parser.add_argument("--filter", default=".")
    parser.add_argument("--save", metavar="FOLDER")
    options = parser.parse_args()
    for name, unit, make in rows():
        if not re.search(options.filter, name):
            continue
        render = make()
        if options.save:
            save(options.save, name, render())
            continue
        wall, cpu = mean_seconds(render, options.min_time)
        print("%s %.3f %s %.3f %s" % (name, wall * SCALE[unit], unit, cpu * SCALE[unit], unit), flush=True)


if __name__ == "__main__":
    sys.exit(main())
