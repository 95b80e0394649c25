"""Profile.copy_tag: tags of installed profiles copied into others read as in their source, survive
a file, share nothing with their source, and refusals raise their exceptions and change nothing."""

import struct

import pytest

import tonix
from conftest import COLOR

ICC = COLOR / "icc"
CALIBRATION = ICC / "colord" / "Bluish.icc"  # a display profile with a 'vcgt'
DISPLAY = ICC / "colord" / "sRGB.icc"  # version 4.4, no 'vcgt'
CHARACTERISATION = ICC / "ghostscript" / "default_cmyk.icc"  # version 2.1, 'A2B0' a lut16 CMYK to Lab
PRINTER = ICC / "ghostscript" / "ps_cmyk.icc"  # version 4.2 CMYK, an 'A2B0' of its own


def bodies(profile):
    """{signature: body} of the image `profile` is saved as, read from the image's tag table."""
    image = profile.to_bytes()
    count = struct.unpack_from(">I", image, 128)[0]
    entries = [struct.unpack_from(">4sII", image, 132 + 12 * i) for i in range(count)]
    return {sig.decode("latin-1"): image[offset:offset + size] for sig, offset, size in entries}


def lut_reading(profile, tag):
    """Everything the binding reads from a lut8 or lut16 tag."""
    info = profile.lut_info(tag)
    return (info, profile.clut(tag), profile.lut_matrix(tag),
            [profile.input_table(tag, c) for c in range(info.inputs)],
            [profile.output_table(tag, c) for c in range(info.outputs)])


@pytest.fixture
def opened():
    profiles = {path: tonix.Profile.open(path) for path in (CALIBRATION, DISPLAY, CHARACTERISATION, PRINTER)}
    yield profiles
    for p in profiles.values():
        p.close()


def test_copies_read_as_their_source_after_a_file_and_share_nothing(opened, tmp_path):
    calibration, display = opened[CALIBRATION], opened[DISPLAY]
    characterisation, printer = opened[CHARACTERISATION], opened[PRINTER]
    assert "vcgt" not in display and bodies(printer)["A2B0"] != bodies(characterisation)["A2B0"]
    display.copy_tag(calibration, "vcgt")
    printer.pcs = characterisation.pcs  # the table's outputs are Lab: read them as such
    printer.copy_tag(characterisation, "A2B0")
    printer.copy_tag(characterisation, "A2B0", as_tag="A2B1")
    display.save(tmp_path / "display.icc")
    printer.save(tmp_path / "printer.icc")

    vcgt, a2b0 = bodies(calibration)["vcgt"], bodies(characterisation)["A2B0"]
    source_reading = lut_reading(characterisation, "A2B0")
    with tonix.Profile.open(tmp_path / "display.icc") as d, tonix.Profile.open(tmp_path / "printer.icc") as p:
        assert bodies(d)["vcgt"] == vcgt and d.tag_type("vcgt") == "vcgt"
        for tag in ("A2B0", "A2B1"):
            assert bodies(p)[tag] == a2b0 and lut_reading(p, tag) == source_reading
        assert [t.signature for t in p.tags][-2:] == ["A2B0", "A2B1"]  # put last

    # An edit on one side leaves the other as it was: source, copy and the copy of the copy.
    characterisation.set_clut_entry("A2B0", 0, (0.5, 0.5, 0.5), space="")
    assert bodies(characterisation)["A2B0"] != a2b0
    assert bodies(printer)["A2B0"] == bodies(printer)["A2B1"] == a2b0
    printer.set_clut_entry("A2B1", 0, (0.25, 0.25, 0.25), space="")
    assert bodies(printer)["A2B0"] == a2b0 and bodies(printer)["A2B1"] not in (a2b0, bodies(characterisation)["A2B0"])
    display.set_vcgt_linear()
    assert bodies(display)["vcgt"] != vcgt and bodies(calibration)["vcgt"] == vcgt


def test_a_tag_copied_within_one_profile(opened):
    display = opened[DISPLAY]
    display.copy_tag(display, "rXYZ", as_tag="bkpt")
    assert display.xyz("bkpt") == display.xyz("rXYZ")
    display.set_xyz("bkpt", (0, 0, 0))
    assert display.xyz("rXYZ") != display.xyz("bkpt")


# (destination, source, arguments, exception)
REFUSALS = [
    (CHARACTERISATION, CALIBRATION, ("desc",), tonix.TagTypeError),  # a multi-localised text in version 2.1
    (DISPLAY, CALIBRATION, ("vcgt", "A2B0"), tonix.TagTypeError),
    (DISPLAY, CHARACTERISATION, ("A2B0", "rXYZ"), tonix.TagTypeError),
    (CALIBRATION, DISPLAY, ("vcgt",), tonix.NoTagError),
    (DISPLAY, "closed", ("rXYZ",), tonix.HandleError),
    (DISPLAY, "not a profile", ("rXYZ",), TypeError),
    (DISPLAY, CALIBRATION, ("rXYZ", "toolong"), ValueError),
    (DISPLAY, CALIBRATION, (1.5,), TypeError),
]


@pytest.mark.parametrize("destination,source,arguments,error", REFUSALS,
                         ids=["version", "vcgt as A2B0", "lut as XYZ", "no tag", "closed source", "not a profile",
                              "signature", "signature type"])
def test_refusals_raise_and_change_nothing(opened, destination, source, arguments, error):
    to = opened[destination]
    if source == "closed":
        source = tonix.Profile.open(CALIBRATION)
        source.close()
    source = opened.get(source, source)
    before = to.to_bytes()
    with pytest.raises(error) as refused:
        to.copy_tag(source, *arguments)
    assert str(refused.value).startswith("Profile.copy_tag(")
    assert to.to_bytes() == before
    if isinstance(refused.value, tonix.TonixError):
        assert refused.value.function == "TonixCopyTag"


def test_a_closed_destination():
    with tonix.Profile.open(CALIBRATION) as source:
        to = tonix.Profile.new()
        to.close()
        with pytest.raises(tonix.HandleError):
            to.copy_tag(source, "vcgt")
        assert "vcgt" in source
