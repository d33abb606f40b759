#!/usr/bin/env python3
"""Turns the compile commands of a MinGW build into clang's for the same target, for clang-tidy.

    tidy-database.py BUILD OUTPUT

BUILD holds compile_commands.json. OUTPUT gets one for the library's sources and a precompiled header in clang's
form: GCC's cannot be read by clang, and the headers that it stands for, parsed again for every file, would take
most of the time.
"""

import json
import re
import shlex
import subprocess
import sys
from pathlib import Path

# Options of GCC that clang lacks or that only matter when the object is made.
DROPPED = re.compile(r"-fpch-preprocess|-Winvalid-pch|-Wa,.*|-pipe|-Werror|-fmax-errors=.*|-fsanitize.*")


def compiler_headers(gcc):
    """The C++ headers of MinGW's GCC, which clang is given in place of its own."""
    version = subprocess.run([gcc, "-dumpversion"], capture_output=True, text=True, check=True).stdout.strip()
    target = subprocess.run([gcc, "-dumpmachine"], capture_output=True, text=True, check=True).stdout.strip()
    base = Path(f"/usr/lib/gcc/{target}/{version}-posix/include/c++")
    if not base.is_dir():
        base = Path(f"/usr/lib/gcc/{target}/{version}/include/c++")
    return target, [f"-isystem{folder}" for folder in (base, base / target, base / "backward")]


def translate(arguments, target, headers, precompiled):
    """The arguments for clang; `precompiled` is the header GCC was told to include first, or None."""
    result = ["clang++", f"--target={target}", "-nostdinc++", *headers]
    words = iter(arguments[1:])
    header = None
    for word in words:
        if DROPPED.fullmatch(word):
            continue
        if word in ("-o", "-include"):
            value = next(words)
            if word == "-include" and value.endswith("cmake_pch.hxx"):
                header = value
                result += ["-include-pch", precompiled]
            elif word == "-include":
                result += [word, value]
            continue
        if word != "-c":
            result.append(word)
    return result, header


def main():
    build, output = Path(sys.argv[1]), Path(sys.argv[2])
    output.mkdir(parents=True, exist_ok=True)
    commands = json.loads((build / "compile_commands.json").read_text())
    sources = [entry for entry in commands if "/src/" in entry["file"]]
    first = shlex.split(sources[0]["command"])
    target, headers = compiler_headers(first[0])
    precompiled = str(output / "library.pch")

    database, header, options = [], None, None
    for entry in sources:
        arguments, included = translate(shlex.split(entry["command"]), target, headers, precompiled)
        database.append({"directory": entry["directory"], "file": entry["file"], "arguments": arguments})
        if included and options is None:
            header = included
            options = [word for word in arguments[:-1] if word not in ("-include-pch", precompiled)]

    # GCC's header marks itself a system header, which clang refuses in a main file.
    text = Path(header).read_text().replace("#pragma GCC system_header\n", "")
    made_from = text + "// " + shlex.join(options) + "\n"
    source = output / "library.hxx"
    if not Path(precompiled).exists() or not source.exists() or source.read_text() != made_from:
        source.write_text(made_from)
        subprocess.run([*options, "-x", "c++-header", str(source), "-o", precompiled], check=True)
    (output / "compile_commands.json").write_text(json.dumps(database, indent=1))


if __name__ == "__main__":
    main()
