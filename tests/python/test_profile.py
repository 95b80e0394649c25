"""The Profile class: lifecycle, header fields, tags of every kind the binding reaches, the
exceptions that stand for result codes, and every installed profile read through it."""

import datetime
import gc

import pytest

import tonix
from tonix._lib import lib
from conftest import installed_profiles

CHANNELS = ("red", "green", "blue")


@pytest.fixture
def v4():
    with tonix.Profile.new() as p:
        yield p


def reread(profile):
    """The profile as a file would give it back."""
    return tonix.Profile.from_bytes(profile.to_bytes())


def test_lifecycle(tmp_path):
    path = tmp_path / "made.icc"
    with tonix.Profile.new() as p:
        p.profile_class, p.color_space, p.pcs = "mntr", "RGB", "XYZ "
        p.save(path)
        image = p.to_bytes()
        assert len(image) == p.size == path.stat().st_size
    assert p.closed and "closed" in repr(p)
    with pytest.raises(tonix.HandleError):
        p.version
    p.close()  # closing again does nothing
    with tonix.Profile.open(path) as again:
        assert again.to_bytes() == image and again.color_space == "RGB " and again.magic == "acsp"

    # A profile nobody refers to any more is closed.
    handle = tonix.Profile.new().handle
    gc.collect()
    assert lib.TonixClose(handle) == tonix.HandleError.code


@pytest.mark.parametrize("opener,argument,reason", [
    (tonix.Profile.open, "/nonexistent/x.icc", "cannot open: No such file or directory"),
    (tonix.Profile.from_bytes, b"", "header"),
    (tonix.Profile.from_bytes, b"not a profile" * 20, "header"),
])
def test_what_does_not_read_says_why(opener, argument, reason):
    with pytest.raises(tonix.FailedError, match=reason) as failed:
        opener(argument)
    assert failed.value.code == 1 and failed.value.code_name == "TONIX_ERR_FAILED"
    assert reason in tonix.read_failure()


def test_a_failed_save_raises_and_leaves_no_file(v4, tmp_path):
    with pytest.raises(tonix.FailedError):
        v4.save(tmp_path / "missing" / "x.icc")
    with pytest.raises(ValueError):
        v4.save("a\0b")


@pytest.mark.parametrize("field,value,read", [
    ("cmm", "ADBE", "ADBE"),
    ("profile_class", "scnr", "scnr"),
    ("color_space", "RGB", "RGB "),  # padded with blanks
    ("pcs", 0x58595A20, "XYZ "),
    ("platform", "", ""),
    ("manufacturer", "\xff\x00AB", "\xff\x00AB"),
    ("creator", "Vela", "Vela"),
    ("model", 0xFFFFFFFF, 0xFFFFFFFF),
    ("rendering_intent", 3, 3),
    ("version", 2.1, 2.1),
    ("flags", (True, False), tonix.Flags(embedded=True, dependent=False)),
    ("attributes", (True, False, True, False), tonix.Attributes(True, False, True, False)),
    ("created", datetime.datetime(2024, 2, 29, 23, 30, 5, tzinfo=datetime.timezone(datetime.timedelta(hours=-2))),
     tonix.DateTime(2024, 3, 1, 1, 30, 5)),
    ("created", (1999, 12, 31, 23, 59, 59), tonix.DateTime(1999, 12, 31, 23, 59, 59)),
])
def test_header_fields_survive_a_file(v4, field, value, read):
    setattr(v4, field, value)
    assert getattr(v4, field) == read
    with reread(v4) as again:
        assert getattr(again, field) == read


def test_header_values_refused(v4):
    with pytest.raises(tonix.BadValueError) as refused:
        v4.version = 3.0
    assert isinstance(refused.value, ValueError) and refused.value.code == 5
    for bad in ("ABCDE", "\u20ac", -1, 1 << 32):
        with pytest.raises(ValueError):
            v4.cmm = bad
    with pytest.raises(ValueError):
        v4.model = -1
    for field in ("cmm", "rendering_intent"):
        with pytest.raises(TypeError):
            setattr(v4, field, 1.5)
    assert v4.created.to_datetime().tzinfo is datetime.timezone.utc
    assert v4.illuminant == pytest.approx((0.9642, 1.0, 0.8249), abs=1e-4)
    assert v4.profile_id == bytes(16)


def test_tags_xyz_and_adaptation(v4):
    v4.set_xyz("rXYZ", (0.4361, 0.2225, 0.0139))
    v4.set_white_d50()
    v4.set_xyz("lumi", (0, 250.5, 0))
    v4.set_chad([1, 0, 0, 0, 1, 0, 0, 0, 1])
    with reread(v4) as p:
        assert [t.signature for t in p.tags] == ["rXYZ", "wtpt", "lumi", "chad"]
        assert p.tags[0].type == "XYZ " and p.tags[0].size == 20 and p.tag_type("chad") == "sf32"
        assert p.xyz("rXYZ") == pytest.approx((0.4361, 0.2225, 0.0139), abs=2e-5)
        assert p.xyz("lumi").Y == 250.5
        assert p.chad() == [1, 0, 0, 0, 1, 0, 0, 0, 1]
        assert "wtpt" in p and "bkpt" not in p
        p.delete_tag("wtpt")
        p.delete_tag("wtpt")  # no tag: nothing to do
        assert "wtpt" not in p
    with pytest.raises(tonix.NoTagError):
        v4.xyz("bkpt")
    with pytest.raises(tonix.NoTagError):
        v4.tag_type("bkpt")
    with pytest.raises(tonix.BadValueError):
        v4.set_xyz("gXYZ", (0.3, 1.5, 0.1))  # Y above 1
    with pytest.raises(ValueError, match="XYZ tags"):
        v4.xyz("rTRC")
    with pytest.raises(ValueError):
        v4.set_chad([1, 0, 0])
    # A file whose 'rXYZ' holds a curve.
    with tonix.Profile.new() as p:
        p.set_trc("red", 2.2)
        with tonix.Profile.from_bytes(p.to_bytes().replace(b"rTRC", b"rXYZ", 1)) as odd:
            with pytest.raises(tonix.TagTypeError):
                odd.xyz("rXYZ")
    v4.set_vcgt_linear()
    assert v4.tag_type("vcgt") == "vcgt"


CURVES = [
    tonix.IdentityCurve(),
    tonix.GammaCurve(1.5),
    tonix.TableCurve([0, 0.25, 0.5, 1]),
    tonix.ParametricCurve(0, [2.2]),
    tonix.ParametricCurve(1, [2.4, 1.1, -0.1]),
    tonix.ParametricCurve(2, [2.4, 1.1, -0.1, 0.05]),
    tonix.ParametricCurve(3, [2.4, 0.9479, 0.0521, 0.0774, 0.04045]),
    tonix.ParametricCurve(4, [2.4, 0.9, 0.05, 0.08, 0.04, 0.01, 0.02]),
]


@pytest.mark.parametrize("curve", CURVES, ids=lambda c: type(c).__name__ + str(getattr(c, "function_type", "")))
def test_tone_curves_survive_a_file(v4, curve):
    for channel in CHANNELS:
        v4.set_trc(channel, curve)
    with reread(v4) as p:
        for channel in CHANNELS:
            got = p.trc(channel)
            assert type(got) is type(curve)
            if isinstance(curve, tonix.TableCurve):
                assert got.values == pytest.approx(curve.values, abs=1 / 65535)
            elif isinstance(curve, tonix.ParametricCurve):
                assert got.function_type == curve.function_type
                assert got.params == pytest.approx(curve.params, abs=2e-5)
            elif isinstance(curve, tonix.GammaCurve):
                assert got.gamma == pytest.approx(1.5, rel=1e-9)
            assert v4.tag_type(channel[0] + "TRC") in ("curv", "para")


class Samples:
    """Indexed and sized like an array of numpy's, without being a registered Sequence."""

    def __init__(self, *values):
        self.values = values

    def __len__(self):
        return len(self.values)

    def __getitem__(self, i):
        return self.values[i]


def test_curves_refused(v4):
    v4.set_trc("green", 2.2)  # a number is a gamma, a sequence a table
    v4.set_trc("blue", Samples(0.0, 0.5, 1.0))
    assert v4.trc("blue") == tonix.TableCurve([0.0, 0.5, 1.0])
    for bad, error in [(tonix.GammaCurve(-1), tonix.BadValueError), ([0, 2], tonix.BadValueError),
                       (tonix.ParametricCurve(7, [1]), tonix.BadValueError),
                       (tonix.ParametricCurve(3, [1, 2, 3, 4]), ValueError), ([0.5], ValueError),
                       ("2.2", TypeError), (["a", "b"], TypeError)]:
        with pytest.raises(error):
            v4.set_trc("red", bad)
    with pytest.raises(ValueError, match="channel"):
        v4.trc("alpha")
    with pytest.raises(tonix.NoTagError):
        v4.trc("red")


def test_texts_in_every_language(v4, tmp_path):
    texts = [("en", "US", "Display"), ("de", "DE", "Bildschirm \u00e4\u00f6\u00fc"), ("ja", "JP", "\u8868\u793a"),
             ("", "", "emoji \U0001F5A5 outside the first plane")]
    for language, country, text in texts:
        v4.set_text("desc", text, language, country)
    v4.set_text("cprt", "No copyright")
    v4.set_text("dscm", "Monitor", "fr", "FR")
    with reread(v4) as p:
        assert p.texts("desc") == [tonix.LocalizedText(*t) for t in texts]
        assert p.text("desc", "de", "DE") == texts[1][2]
        assert p.description == "Display" and p.text("cprt") == "No copyright"
        assert p.texts("dscm") == [tonix.LocalizedText("fr", "FR", "Monitor")]
        p.delete_text("desc", "en", "US")
        assert p.description == texts[1][2]  # the first record, without en-US
        with pytest.raises(tonix.NoTagError):
            p.text("desc", "en", "US")
    with pytest.raises(ValueError):
        v4.set_text("desc", "a\0b")
    with pytest.raises(ValueError):
        v4.set_text("desc", "x", "eng")
    with pytest.raises(ValueError, match="text tags"):
        v4.texts("wtpt")


def test_version_2_texts():
    with tonix.Profile.new() as p:
        p.version = 2.1
        p.set_text("desc", "Old display")
        p.set_text("cprt", "Public domain")
        with reread(p) as again:
            assert again.tag_type("desc") == "desc" and again.tag_type("cprt") == "text"
            assert again.texts("desc") == [tonix.LocalizedText("", "", "Old display")]
            assert again.text("cprt", "de", "DE") == "Public domain"  # one text, whatever the codes
            assert again.description == "Old display"


def test_lookup_tables(v4):
    v4.color_space, v4.pcs = "RGB ", "Lab "
    v4.set_lut("A2B0", "mAB ", 3, 3, grid_points=[2, 3, 2])
    info = v4.lut_info("A2B0")
    assert info == tonix.LutInfo("mAB ", 3, 3, (2, 3, 2), 12)
    entries = [(i * 9, -100 + i * 20, 120 - i * 20) for i in range(12)]  # L, a, b
    v4.set_clut("A2B0", entries, space="Lab ")
    v4.set_clut_entry("A2B0", 5, (50, -0.5, 0.5), space="Lab ")
    for channel in range(3):
        v4.set_lut_curve("A2B0", "A", channel, tonix.ParametricCurve(0, [1.8]))
        v4.set_lut_curve("A2B0", "M", channel, 2.0)
        v4.set_lut_curve("A2B0", "B", channel, [0, 0.3, 1])
    v4.set_lut_matrix("A2B0", [1, 0, 0, 0, 1, 0, 0, 0, 1, 0.1, 0.2, 0.3])
    with reread(v4) as p:
        assert p.lut_info("A2B0") == info
        space, got = p.clut("A2B0")
        expected = entries[:5] + [(50, -0.5, 0.5)] + entries[6:]
        assert space == "Lab " and [list(e) for e in got] == [pytest.approx(e, abs=0.005) for e in expected]
        assert p.clut_entry("A2B0", 5) == pytest.approx((50, -0.5, 0.5), abs=0.005)
        assert p.lut_curve("A2B0", "A", 1).params == pytest.approx([1.8], abs=2e-5)
        assert p.lut_curve("A2B0", "M", 2).gamma == pytest.approx(2.0)
        assert p.lut_curve("A2B0", "B", 2).values == pytest.approx((0, 0.3, 1), abs=1 / 65535)
        assert p.lut_matrix("A2B0") == pytest.approx([1, 0, 0, 0, 1, 0, 0, 0, 1, 0.1, 0.2, 0.3], abs=2e-5)
        with pytest.raises(tonix.BadIndexError):
            p.clut_entry("A2B0", 12)
        with pytest.raises(ValueError):
            p.set_clut("A2B0", entries[:11])
        with pytest.raises(ValueError):
            p.set_clut_entry("A2B0", 0, (0.5, 0.5))

    v4.set_lut("B2A1", "mft2", 3, 3, grid_points=2)
    for channel in range(3):  # a lut16 tag's input tables share one length
        v4.set_input_table("B2A1", channel, [0, 0.2, 0.7, 1])
    v4.set_output_table("B2A1", 2, [1, 0])
    v4.set_lut_matrix("B2A1", [2, 0, 0, 0, 1, 0, 0, 0, 1])
    with reread(v4) as p:
        assert p.lut_info("B2A1") == tonix.LutInfo("mft2", 3, 3, (2, 2, 2), 8)
        assert p.input_table("B2A1", 0) == pytest.approx([0, 0.2, 0.7, 1], abs=1 / 65535)
        assert p.output_table("B2A1", 2) == [1, 0]
        assert p.lut_matrix("B2A1") == [2, 0, 0, 0, 1, 0, 0, 0, 1]
        with pytest.raises(tonix.BadIndexError):
            p.input_table("B2A1", 3)
    with pytest.raises(tonix.NoTagError):
        v4.lut_info("A2B2")
    with pytest.raises(tonix.BadValueError):
        v4.set_lut("gamt", "mft1", 17, 1, grid_points=2)
    with pytest.raises(ValueError, match="lookup-table tag"):
        v4.lut_info("rTRC")
    with pytest.raises(ValueError, match="slot"):
        v4.lut_curve("A2B0", "C", 0)


# (PCS, data colour space, tag, type, inputs, outputs, grid sizes, the space the entries read in)
CLUT_TAGS = [
    ("Lab ", "CMYK", "A2B0", "mft2", 4, 3, 3, "Lab "),
    ("Lab ", "RGB ", "A2B1", "mft1", 3, 3, 3, "Lab "),
    ("Lab ", "CMYK", "B2A0", "mft1", 3, 4, 3, "CMYK"),
    ("XYZ ", "RGB ", "A2B0", "mAB ", 3, 3, [2, 3, 2], "XYZ "),
    ("XYZ ", "Lab ", "B2A1", "mBA ", 3, 3, 2, "Lab "),
    ("Lab ", "RGB ", "gamt", "mft2", 3, 1, 3, "RGB "),
]


@pytest.mark.parametrize("pcs,space,tag,kind,inputs,outputs,grid,decoded", CLUT_TAGS,
                         ids=["%s-%s-%s" % (c[2], c[3].strip(), c[0].strip()) for c in CLUT_TAGS])
def test_clut_entries_read_are_taken_back_unchanged(pcs, space, tag, kind, inputs, outputs, grid, decoded):
    """The CLUT setters take values in the space the getters report, so reading entries and
    writing them back changes nothing, whatever the tag decodes them by."""
    with tonix.Profile.new() as made:
        made.pcs, made.color_space = pcs, space
        made.set_lut(tag, kind, inputs, outputs, grid_points=grid)
        total = made.lut_info(tag).total_grid_points
        made.set_clut(tag, [[0.05 + 0.9 * ((7 * i + 3 * o) % 11) / 10 for o in range(outputs)] for i in range(total)],
                      space="")  # stored fractions
        p = reread(made)
    with p:
        image = p.to_bytes()
        read_space, entries = p.clut(tag)
        assert read_space == decoded
        p.set_clut(tag, entries)
        assert p.to_bytes() == image
        for index in (0, total // 2, total - 1):
            p.set_clut_entry(tag, index, p.clut_entry(tag, index))
        assert p.to_bytes() == image
        p.set_clut_entry(tag, 1, (0.5,) * outputs, space="")  # the stored fractions, asked for
        assert p.clut(tag, pcs=True)[0] == pcs


@pytest.mark.parametrize("make,shown", [
    (lambda: tonix.Profile.new(), "class '', colour space '', version 4.0"),
    (lambda: tonix.create_display_profile(white=(95, 100, 108), red=(41, 21, 2), green=(36, 72, 12),
                                          blue=(18, 7, 95), curves=2.2, version=2),
     "class 'mntr', colour space 'RGB ', version 2.2"),
], ids=["new", "display"])
def test_repr_shows_class_space_version_and_handle(make, shown):
    p = make()
    assert repr(p) == "<tonix.Profile handle %d: %s>" % (p.handle, shown)
    p.close()
    assert repr(p) == "<tonix.Profile closed>"


def test_reports():
    with tonix.create_display_profile(white=(95, 100, 108), red=(41, 21, 2), green=(36, 72, 12),
                                      blue=(18, 7, 95), curves=2.2) as p:
        report = p.validate()
        assert report.worst == tonix.Severity.NOTE
        assert all(f.severity == tonix.Severity.NOTE for f in report.findings)
        assert "'rTRC' curveType" in p.describe()
        p.delete_tag("wtpt")
        broken = p.validate()
        assert broken.worst == tonix.Severity.ERROR
        assert any(f.where == "tag table" or f.where == "header" or f.where == "'wtpt'" for f in broken.findings)
    garbage = tonix.validate_bytes(b"\0" * 200)
    assert garbage.worst == tonix.Severity.ERROR and garbage.findings[0].where == "header"


@pytest.mark.parametrize("path", installed_profiles(), ids=lambda p: p.name)
def test_installed_profiles(path):
    """Every installed profile reads through the binding, or fails saying why."""
    try:
        p = tonix.Profile.open(path)
    except tonix.FailedError as e:
        assert str(e).startswith("Profile.open(%r): " % str(path)) and tonix.read_failure() in str(e)
        assert tonix.read_failure() and e.function == "TonixOpen"
        return
    with p:
        s = tonix.summary(path)
        assert (p.profile_class, p.color_space, p.pcs) == (s.header.profile_class, s.header.color_space,
                                                           s.header.pcs)
        assert {t.signature for t in p.tags} == {t.signature for t in s.tags}
        if "desc" in p:
            assert p.description == s.preferred_description
        for channel in CHANNELS:
            if channel[0] + "TRC" in p:
                p.trc(channel)
        for tag in ("A2B0", "B2A0"):
            if tag in p and p.tag_type(tag) in ("mft1", "mft2", "mAB ", "mBA "):
                info = p.lut_info(tag)
                if info.total_grid_points:
                    assert len(p.clut(tag)[1]) == info.total_grid_points
        assert p.describe() and isinstance(p.validate().worst, tonix.Severity)
        with reread(p) as again:
            assert again.tags == p.tags
