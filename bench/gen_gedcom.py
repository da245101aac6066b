#!/usr/bin/env python3
"""Writes a GEDCOM file in the form key G reads: persons whose birth note is their person key
(format yyyy-MM-dd_HH-mm, the hour one of the state hours), a "^" continuation line, some
titles, deaths and change dates, and families with husband, wife and children.

usage: gen_gedcom.py OUT.ged [--persons 100000] [--families 40000] [--seed 17]
"""
import argparse
import random

GIVEN = ["Anna", "Ben", "Clara", "David", "Eva", "Frank", "Greta", "Hans", "Ida", "Jonas", "Karla", "Lukas",
         "Marie", "Noah", "Olga", "Paul", "Rosa", "Simon", "Tilda", "Ulrich", "Vera", "Walter", "Zoe", "\u00c9mile"]
SUR = ["Abel", "Berg", "Conrad", "Dorn", "Engel", "Fischer", "Graf", "Hahn", "Imhof", "Jung", "Keller", "Lang",
       "Meyer", "Neumann", "Ott", "Peters", "Roth", "Schmidt", "Vogel", "Wolf", "M\u00fcller"]
MONTHS = ["JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"]
HOURS = [0, 1, 2, 3, 4, 5, 6, 7, 13, 14, 15, 16, 17]


def person_lines(rng, number, families_of):
    given = rng.choice(GIVEN)
    sur = rng.choice(SUR)
    year, month, day = rng.randint(1800, 2020), rng.randint(1, 12), rng.randint(1, 28)
    hour, minute = rng.choice(HOURS), rng.randint(0, 59)
    lines = [f"0 @I{number}@ INDI", f"1 NAME {given} /{sur}/", f"2 GIVN {given}", f"2 SURN {sur}",
             f"1 SEX {rng.choice('MFU')}", f"1 _UID {rng.getrandbits(64):016X}"]
    if rng.random() < 0.02:
        lines.append(f"1 TITL *{rng.choice(['Baron', 'Count', 'Earl'])}")
    lines += ["1 BIRT", f"2 DATE {day} {MONTHS[month - 1]} {year}",
              f"2 NOTE {year:04d}-{month:02d}-{day:02d}_{hour:02d}-{minute:02d}", "3 CONT ^"]
    if rng.random() < 0.1:
        lines.append(f"3 CONT https://www.facebook.com/profile.php?id={rng.randint(10**9, 10**10)}")
    if hour >= 13:
        lines += ["1 DEAT Y", f"2 DATE {rng.randint(1, 28)} {rng.choice(MONTHS)} {min(year + rng.randint(1, 99), 2024)}"]
    for tag, family in families_of.get(number, []):
        lines.append(f"1 {tag} @F{family}@")
    lines += ["1 CHAN", f"2 DATE {rng.randint(1, 28)} {rng.choice(MONTHS)} {rng.randint(2000, 2024)}"]
    return lines


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("out")
    parser.add_argument("--persons", type=int, default=100000)
    parser.add_argument("--families", type=int, default=40000)
    parser.add_argument("--seed", type=int, default=17)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    families = []
    families_of = {}
    for family in range(1, args.families + 1):
        husband, wife = rng.randint(1, args.persons), rng.randint(1, args.persons)
        children = [rng.randint(1, args.persons) for _ in range(rng.randint(0, 4))]
        families.append((family, husband, wife, children))
        families_of.setdefault(husband, []).append(("FAMS", family))
        families_of.setdefault(wife, []).append(("FAMS", family))
        for child in children:
            families_of.setdefault(child, []).append(("FAMC", family))
    with open(args.out, "w", encoding="utf-8", newline="") as out:
        def emit(lines):
            out.write("".join(line + "\r\n" for line in lines))
        emit(["0 HEAD", "1 SOUR Bench", "1 GEDC", "2 VERS 5.5.1", "1 CHAR UTF-8"])
        for number in range(1, args.persons + 1):
            emit(person_lines(rng, number, families_of))
        for family, husband, wife, children in families:
            lines = [f"0 @F{family}@ FAM", f"1 HUSB @I{husband}@", f"1 WIFE @I{wife}@"]
            for child in children:
                lines.append(f"1 CHIL @I{child}@")
                if rng.random() < 0.5:
                    lines.append("2 _FREL Natural")
            emit(lines)
        emit(["0 TRLR"])


if __name__ == "__main__":
    main()
