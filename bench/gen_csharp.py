#!/usr/bin/env python3
"""Writes one C# source file that compiles on its own (C# 7), for the method sorter.

One class with METHODS private methods of about LINES / METHODS lines each, in a shuffled order,
called from each other and from one public entry with matching argument counts; documentation
lines, attributes, regions, strings and comments holding braces and semicolons, expression
bodies, and some methods nothing calls. With --long-line, one method holds a statement of that
many characters that calls other methods and two comments as long that are made of the words
and brackets of a declaration, and the class a string constant just as long.
"""
import argparse
import random
import string


def name_of(index):
    # Letters only: the sorter's declaration pattern passes over names with digits.
    letters = string.ascii_lowercase
    text = ""
    index += 26 * 26
    while index:
        index, rest = divmod(index, 26)
        text = letters[rest] + text
    return "Run" + text.capitalize()


def call(index, parameters, rng):
    arguments = ", ".join(str(rng.randint(0, 9)) for _ in range(parameters))
    return f"{name_of(index)}({arguments})"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("file")
    parser.add_argument("--lines", type=int, default=20000)
    parser.add_argument("--methods", type=int, default=1000)
    parser.add_argument("--long-line", type=int, default=0)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    rng = random.Random(args.seed)

    count = args.methods
    parameters = [rng.randint(0, 3) for _ in range(count)]
    body_lines = max(1, (args.lines - 16) // count - 8)
    unused = set(rng.sample(range(count), count // 20))
    callers = {}
    for index in range(count):
        if index not in unused:
            callers.setdefault(rng.randrange(count + 1), []).append(index)

    out = ["// Generated for the method sorter's benchmark.", "using System;", "using System.Diagnostics;", "",
           "namespace Generated", "{", "    public static class Sample", "    {"]
    if args.long_line:
        filler = "{ } ; public static void Xy(int a) ".ljust(40, "x")
        out.append('        private const string Data = "' + (filler * (args.long_line // len(filler) + 1))[: args.long_line] + '";')
        out.append("")
    out += ["        public static int Run()", "        {", "            var total = 0;"]
    out += [f"            total += {call(i, parameters[i], rng)};" for i in callers.get(count, [])]
    out += ["            return total;", "        }", ""]

    order = list(range(count))
    rng.shuffle(order)
    long_done = False
    for position, index in enumerate(order):
        if position % 50 == 0:
            out.append(f"        #region Part {position // 50}")
        params = ", ".join(f"int {p}" for p in "abc"[: parameters[index]])
        out.append("        /// <summary>Step " + name_of(index) + ".</summary>")
        if index % 7 == 0:
            out.append("        [DebuggerStepThrough]")
        if index % 11 == 0 and not callers.get(index):
            argument = "a" if parameters[index] else "1"
            out.append(f"        private static int {name_of(index)}({params}) =>")
            out.append(f"            {argument} + 1;")
            out.append("")
        else:
            out.append(f"        private static int {name_of(index)}({params})")
            out.append("        {")
            out.append('            var text = "{ not a block; }";')
            for line in range(body_lines):
                if line % 3 == 0:
                    out.append(f"            var v{line} = text.Length + {line}; // }} {{ ;")
                elif line % 3 == 1:
                    out.append(f"            if (v{line - 1} > {line}) {{ v{line - 1} -= 1; }}")
                else:
                    out.append(f"            v{line - 2} += '{{' + ';';")
            out.append("            var sum = 0;")
            for callee in callers.get(index, []):
                out.append(f"            sum += {call(callee, parameters[callee], rng)};")
            if args.long_line and not long_done:
                long_done = True
                pieces, length = [], 0
                while length < args.long_line:
                    callee = rng.randrange(count)
                    pieces.append(" + " + call(callee, parameters[callee], rng))
                    length += len(pieces[-1])
                out.append("            sum = sum" + "".join(pieces) + ";")
                out.append("            // public " + "static a (b) [c] " * (args.long_line // 17))
                out.append("            // " + "private static async ab " * (args.long_line // 24) + "= Ab()")
            out.append("            return sum + v0;")
            out.append("        }")
            out.append("")
        if position % 50 == 49 or position == count - 1:
            out.append("        #endregion")
    out += ["    }", "}"]
    with open(args.file, "w", encoding="utf-8", newline="\n") as handle:
        handle.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
