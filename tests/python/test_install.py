"""`pip install ./python` into a fresh virtual environment, offline, as a user installs it."""

import os
import re
import shutil
import subprocess
import sys

from conftest import COLOR, SOURCE


def test_pip_installs_the_package(tmp_path):
    # A copy of the package beside the project's CMakeLists.txt, so that the build leaves
    # nothing in the source tree.
    tree = tmp_path / "tree"
    shutil.copytree(SOURCE / "python", tree / "python", ignore=shutil.ignore_patterns("__pycache__", "build",
                                                                                       "*.egg-info"))
    shutil.copy(SOURCE / "CMakeLists.txt", tree)
    # With the system's packages for setuptools and wheel, since nothing is downloaded.
    venv = tmp_path / "venv"
    subprocess.run([sys.executable, "-m", "venv", "--system-site-packages", str(venv)], check=True)
    python = str(venv / "bin" / "python")
    subprocess.run([python, "-m", "pip", "install", "-q", "--no-index", "--no-build-isolation", str(tree / "python")],
                   check=True, cwd=tmp_path)
    env = {k: v for k, v in os.environ.items() if k not in ("PYTHONPATH", "PYTHONHOME")}
    env["TONIX_LIBRARY"] = os.path.abspath(os.environ["TONIX_LIBRARY"])
    check = subprocess.run([python, "-c", "import importlib.metadata as m, tonix, sys; "
                                          "print(m.version('tonix'), tonix.__version__, tonix.__file__)"],
                           env=env, check=True, capture_output=True, text=True, cwd=tmp_path)
    installed, loaded, where = check.stdout.split()
    assert installed == loaded  # the package's version is the library's
    assert where.startswith(str(venv)) and os.path.exists(os.path.join(os.path.dirname(where), "py.typed"))
    info = subprocess.run([python, "-m", "tonix", "info", str(COLOR / "icc" / "colord" / "sRGB.icc")], env=env,
                          capture_output=True, text=True, cwd=tmp_path)
    assert info.returncode == 0 and "class 'mntr' (display)" in info.stdout


def test_the_readme_example_runs(tmp_path):
    example = re.search(r"```python\n(.*?)```", (SOURCE / "README.md").read_text(), re.S).group(1)
    assert len(example.splitlines()) <= 5
    run = subprocess.run([sys.executable, "-c", example], cwd=tmp_path, capture_output=True, text=True)
    assert run.returncode == 0, run.stderr
    assert run.stdout.startswith("4.2.0 note: ") and (tmp_path / "display.icc").exists()
