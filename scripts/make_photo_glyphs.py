#!/usr/bin/env python3
"""Draws the photo album's glyphs (tree nodes and player buttons) into resources/photo/ as
16 x 16 BMP files; olive in the bottom-left corner marks the transparent colour. Run once
after a change; the results are kept in the repository."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_slider_images import write_bmp  # noqa: E402

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "photo")
O = (128, 128, 0)
PALETTE = {".": O, "k": (0, 0, 0), "y": (255, 216, 64), "Y": (200, 160, 32), "w": (255, 255, 255),
           "b": (64, 128, 224), "g": (64, 176, 64), "s": (0, 0, 160), "r": (200, 32, 32)}

GLYPHS = {
    "NODE": [
        "................", "................", ".kkkkk..........", "kyyyyyk.........",
        "kyyyyyykkkkkkk..", "kYYYYYYYYYYYYYk.", "kyyyyyyyyyyyyyk.", "kyyyyyyyyyyyyyk.",
        "kyyyyyyyyyyyyyk.", "kyyyyyyyyyyyyyk.", "kyyyyyyyyyyyyyk.", "kyyyyyyyyyyyyyk.",
        "kkkkkkkkkkkkkkk.", "................", "................", "................"],
    "NODESEL": [
        "................", "................", ".kkkkk..........", "kyyyyyk.........",
        "kyyyyyykkkkkkk..", "kYYYkkkkkkkkkkkk", "kYYkyyyyyyyyyyyk", "kYYkyyyyyyyyyyk.",
        "kYkyyyyyyyyyyyk.", "kYkyyyyyyyyyyk..", "kkyyyyyyyyyyyk..", "kkyyyyyyyyyyk...",
        "kkkkkkkkkkkkk...", "................", "................", "................"],
    "ITEM": [
        "................", ".kkkkkkkkkkkkkk.", ".kwwwwwwwwwwwwk.", ".kwbbbbbbbbbbwk.",
        ".kwbbbbbbywbbwk.", ".kwbbbbbbbbbbwk.", ".kwbbbbbbbbbbwk.", ".kwbbbgbbbbbbwk.",
        ".kwbbgggbbgbbwk.", ".kwbgggggggggwk.", ".kwgggggggggggk.", ".kwwwwwwwwwwwwk.",
        ".kkkkkkkkkkkkkk.", "................", "................", "................"],
    "ITEMSEL": [
        "................", ".kkkkkkkkkkkkkk.", ".kssssssssssssk.", ".ksbbbbbbbbbbsk.",
        ".ksbbbbbbywbbsk.", ".ksbbbbbbbbbbsk.", ".ksbbbbbbbbbbsk.", ".ksbbbgbbbbbbsk.",
        ".ksbbgggbbgbbsk.", ".ksbgggggggggsk.", ".ksgggggggggggk.", ".kssssssssssssk.",
        ".kkkkkkkkkkkkkk.", "................", "................", "................"],
    "PLAY": [
        "................", "................", "....k...........", "....kk..........",
        "....kgk.........", "....kggk........", "....kgggk.......", "....kggggk......",
        "....kggggk......", "....kgggk.......", "....kggk........", "....kgk.........",
        "....kk..........", "....k...........", "................", "................"],
    "STOP": [
        "................", "................", "................", "...kkkkkkkkk....",
        "...krrrrrrrk....", "...krrrrrrrk....", "...krrrrrrrk....", "...krrrrrrrk....",
        "...krrrrrrrk....", "...krrrrrrrk....", "...krrrrrrrk....", "...kkkkkkkkk....",
        "................", "................", "................", "................"],
    "PREVIOUS": [
        "................", "................", "..kk.......k....", "..kk......kk....",
        "..kk.....kbk....", "..kk....kbbk....", "..kk...kbbbk....", "..kk..kbbbbk....",
        "..kk..kbbbbk....", "..kk...kbbbk....", "..kk....kbbk....", "..kk.....kbk....",
        "..kk......kk....", "..kk.......k....", "................", "................"],
    "NEXT": [
        "................", "................", "....k.......kk..", "....kk......kk..",
        "....kbk.....kk..", "....kbbk....kk..", "....kbbbk...kk..", "....kbbbbk..kk..",
        "....kbbbbk..kk..", "....kbbbk...kk..", "....kbbk....kk..", "....kbk.....kk..",
        "....kk......kk..", "....k.......kk..", "................", "................"],
}

if __name__ == "__main__":
    os.makedirs(HERE, exist_ok=True)
    for name, rows in GLYPHS.items():
        assert len(rows) == 16 and all(len(r) == 16 for r in rows), name
        write_bmp(os.path.join(HERE, name + ".bmp"), [[PALETTE[c] for c in r] for r in rows])
