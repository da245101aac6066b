#!/usr/bin/env python3
"""Generates one folder of many small dated files that all fall into one (Sunday-first) week:
names "note-YYYY-MM-DD-NNNNN.txt", last-write time on that day (UTC), a few lines of text each.
The week is the one three weeks before today, Monday to Wednesday, so it is never the current
week and always lies on the program's week grid. Deterministic for a given seed and day.

usage: gen_one_week.py OUT [--files 70000] [--seed 1]
"""
import argparse, datetime, os, random

def main():
    p = argparse.ArgumentParser()
    p.add_argument("out"); p.add_argument("--files", type=int, default=70000)
    p.add_argument("--seed", type=int, default=1)
    a = p.parse_args()
    rnd = random.Random(a.seed)
    today = datetime.datetime.now(datetime.timezone.utc).date()
    sunday = today - datetime.timedelta(days=21 + (today.weekday() + 1) % 7)
    days = [sunday + datetime.timedelta(days=d) for d in (1, 2, 3)]
    words = "sample run value ok error retry line status load step".split()
    os.makedirs(a.out, exist_ok=True)
    for i in range(a.files):
        day = days[i % 3]
        name = f"note-{day.isoformat()}-{i:05d}.txt"
        path = os.path.join(a.out, name)
        lines = [" ".join(rnd.choice(words) for _ in range(rnd.randrange(4, 12))) for _ in range(rnd.randrange(1, 6))]
        with open(path, "w") as out:
            out.write("\n".join(lines) + "\n")
        when = datetime.datetime(day.year, day.month, day.day, rnd.randrange(0, 24), rnd.randrange(0, 60),
                                 tzinfo=datetime.timezone.utc).timestamp()
        os.utime(path, (when, when))

if __name__ == "__main__":
    main()
