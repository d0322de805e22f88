#!/usr/bin/env python3
"""Builds the small project files of the older formats byte by byte.

Each file holds one base unit. Run it in this folder to rebuild the fixtures; the reader's
tests check what each format's blocks turn into.
"""
import struct

CRLF = b"\r\n"


def pattern(size, seed):
    return bytes(((i * 7 + seed) & 0xFF) for i in range(size))


def text(field, offset, value):
    field[offset:offset + len(value)] = value


def settings(letter):
    s = bytearray(824)
    s[0] = ord(letter)
    text(s, 1, b"Fixture " + letter.encode())
    s[128:132] = struct.pack("<i", 1)
    s[166] = 5  # bus address of unit 1
    s[227:290] = pattern(63, 11)  # moved to +247 in planning-unit files
    s[781:785] = b"user"
    s[797:799] = b"pw"
    s[816:820] = struct.pack("<i", 2 if letter == "S" else 1)
    return bytes(s)


def unit_header(size):
    u = bytearray(size)
    u[0] = 2
    text(u, 4, b"unbelegt")
    text(u, 32, b"Astra")
    text(u, 453, b"U1")
    return bytes(u)


def card(letter, slot):
    if letter == "5":
        c = bytearray(728)
        b_name, b_label = 257, 278
    elif "@" <= letter <= "F":
        c = bytearray(941)
        b_name, b_label = 489, 510
        text(c, 724, b"Second")
    else:
        c = bytearray(1616)
        b_name, b_label = 806, 827
    if slot == 0:
        text(c, 0, b"Prog A")
        text(c, 21, b"frei")
        c[26] = 81
        text(c, b_name, b"Prog B")
        text(c, b_label, b"frei")
    return bytes(c)


def build(letter):
    f = bytearray(b"[Projektdaten]" + CRLF + settings(letter))
    header = {"5": 520, "U": 636}.get(letter, 456)
    f += CRLF + b"[1. Einheit]" + CRLF + unit_header(header)
    for slot in range(8):
        f += CRLF + b"[1. Einheit / %d. Karte]" % (slot + 1) + CRLF + card(letter, slot)
    f += CRLF + b"[1. Einheit / Multischalterdaten]" + CRLF + b"M" * 56
    if letter != "5":
        bc = bytearray(pattern(510, 3))
        bc[1] = 2
        size = 366 if letter <= "F" else 358 if letter in "GH" else 510
        f += CRLF + b"[Buscontroller]" + CRLF + bc[:size]
        f += CRLF + b"[N455]" + CRLF + pattern(1440, 5)
    if letter == "U":
        f += CRLF + b"[Netzsegmentnamen]" + CRLF + struct.pack("<i", 24)
        for i in range(24):
            name = (b"Segment %d" % (i + 1)).ljust(31, b"\0")
            f += b"\0\0" + name
        f += CRLF + b"[Netzsegmentzuordnung]" + CRLF + pattern(6560, 9)
        f += CRLF + b"[SW-Informationen]" + CRLF + pattern(920, 1)
        f += CRLF + b"[Store information]" + CRLF + b"Version: 6.80" + CRLF
        f += b"Date: 01.02.2003 - 04:05:06" + CRLF
    return bytes(f)


for letter in "5FHSTU":
    name = "fixture_5.r12" if letter == "5" else "fixture_%s.m24" % letter
    with open(name, "wb") as out:
        out.write(build(letter))
