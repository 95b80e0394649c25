"""summary() and `python3 -m tonix info`, which must print what `tonix info` prints."""

import json
import subprocess
import sys

import pytest

import tonix
from conftest import COLOR, EXAMPLE_DATA


def run(command, *args):
    return subprocess.run([*command, "info", *args], capture_output=True)


PYTHON = [sys.executable, "-m", "tonix"]


@pytest.fixture
def odd_files(tmp_path):
    """A text file, an empty file, a profile cut short and a profile whose description holds
    control characters, bytes that are not UTF-8 and quotes."""
    made = tonix.create_display_profile(json.loads(EXAMPLE_DATA.read_text()), version=2)
    made.set_text("desc", "evil \x1b[31m\"red\" \\ \udcff")
    image = made.to_bytes()
    files = {"text.icc": b"hello\n", "empty.icm": b"", "cut.ICC": image[:200], "odd.icc": image}
    for name, data in files.items():
        (tmp_path / name).write_bytes(data)
    return tmp_path


@pytest.mark.parametrize("json_form", [False, True], ids=["text", "json"])
def test_info_mirrors_the_tool(tool, odd_files, json_form):
    args = (["--json"] if json_form else []) + [str(COLOR), str(odd_files), str(odd_files / "missing.icc")]
    python, native = run(PYTHON, *args), run([tool], *args)
    assert python.returncode == native.returncode == 2
    assert python.stdout == native.stdout
    assert python.stderr == native.stderr
    assert b"\\x1B[31m\\\"red\\\" \\\\ \xff" in native.stdout or json_form
    assert b'"meta": {\n      "DATA_source": "test",' in native.stdout or not json_form
    assert b"cannot open: No such file or directory" in python.stderr


def test_info_on_nothing_but_profiles_exits_0(tool):
    path = str(COLOR / "icc" / "colord" / "sRGB.icc")
    python, native = run(PYTHON, path), run([tool], path)
    assert python.returncode == native.returncode == 0 and python.stdout == native.stdout


def test_summary(tmp_path):
    path = tmp_path / "display.icc"
    with tonix.create_display_profile(json.loads(EXAMPLE_DATA.read_text())) as made:
        made.set_text("dscm", "Moniteur", "fr", "FR")
        made.save(path)
        created = made.created
        tags = [(t.signature, t.offset, t.size) for t in made.tags]
    s = tonix.summary(path)
    h = s.header
    assert (h.size, h.profile_class, h.color_space, h.pcs, h.magic, h.creator) == (
        path.stat().st_size, "mntr", "RGB ", "XYZ ", "acsp", "Vela")
    assert h.version == 0x04200000 and h.version_text == "4.2.0" and h.created == created
    assert h.illuminant == pytest.approx((0.9642, 1.0, 0.8249), abs=1e-4)
    assert [(t.signature, t.offset, t.size) for t in s.tags] == tags
    assert s.description is None and s.preferred_description == "Example monitor, D65, 160 cd/m2"
    assert [(d.language, d.country) for d in s.descriptions] == [("en", "US"), ("ja", "JP")]
    assert s.device_descriptions == [tonix.LocalizedText("fr", "FR", "Moniteur")]


def test_summary_refusals_say_why(tmp_path):
    (tmp_path / "text.icc").write_bytes(b"hello")
    for path in (tmp_path / "text.icc", tmp_path / "missing.icc", tmp_path):
        with pytest.raises(tonix.FailedError) as refused:
            tonix.summary(path)
        assert str(refused.value).startswith("summary(%r): %s" % (str(path), refused.value.reason))
