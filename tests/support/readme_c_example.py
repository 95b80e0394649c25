"""Compiles the C example of the README's section on converting colours against the library just
built, runs it, and checks what it prints: sRGB red and middle gray in Lab D50.

Usage: readme_c_example.py README CC INCLUDE_DIR LIBRARY WORK_DIR
"""
import os
import re
import shlex
import subprocess
import sys
from pathlib import Path


def main(readme: Path, cc: str, include: Path, library: Path, work: Path) -> int:
    section = readme.read_text(encoding="utf-8").split("## Converting colours", 1)[1]
    code = re.search(r"```c\n(.*?)```", section, re.S).group(1)
    work.mkdir(parents=True, exist_ok=True)
    source, binary = work / "readme_example.c", work / "readme_example"
    source.write_text(code, encoding="utf-8")
    subprocess.run(shlex.split(cc) + ["-std=c99", "-Wall", "-Wextra", "-Werror", "-I", str(include), str(source),
                                      str(library), "-o", str(binary)], check=True)
    env = dict(os.environ, LD_LIBRARY_PATH=str(library.parent))
    out = subprocess.run([str(binary)], check=True, capture_output=True, text=True, env=env).stdout
    values = [[float(v) for v in re.findall(r"-?\d+\.\d+", line)] for line in out.splitlines()]
    # sRGB red and (128, 128, 128) relative to D50, as any colour engine gives them.
    expected = [[54.29, 80.81, 69.89], [53.59, 0.0, 0.0]]
    ok = len(values) == 2 and all(abs(a - b) <= 0.02 for got, want in zip(values, expected) for a, b in zip(got, want))
    if not ok:
        print("the example printed:\n" + out, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(Path(sys.argv[1]), sys.argv[2], Path(sys.argv[3]), Path(sys.argv[4]), Path(sys.argv[5])))
