"""Profile.meta, the metadata dictionary as a mapping: the dictionaries of the installed colord
profiles read as Little CMS reads them, edits survive a file and Little CMS reads them back, and
wrong arguments are refused before the library sees them."""

import ctypes
from ctypes import POINTER, c_char_p, c_uint32, c_void_p, c_wchar_p

import pytest

import tonix
from tonix._lib import lib
from conftest import COLOR, installed_profiles

BLUISH = COLOR / "icc" / "colord" / "Bluish.icc"
META = 0x6D657461  # 'meta'


class _Entry(ctypes.Structure):
    """An entry of Little CMS's dictionary list."""


_Entry._fields_ = [("Next", POINTER(_Entry)), ("DisplayName", c_void_p), ("DisplayValue", c_void_p),
                   ("Name", c_wchar_p), ("Value", c_wchar_p)]


@pytest.fixture(scope="module")
def lcms():
    try:
        dll = ctypes.CDLL("liblcms2.so.2")
    except OSError:
        pytest.skip("Little CMS (liblcms2.so.2) is not installed")
    for name, restype, argtypes in [("cmsOpenProfileFromFile", c_void_p, [c_char_p, c_char_p]),
                                    ("cmsReadTag", c_void_p, [c_void_p, c_uint32]),
                                    ("cmsDictGetEntryList", POINTER(_Entry), [c_void_p]),
                                    ("cmsCloseProfile", ctypes.c_int, [c_void_p])]:
        getattr(dll, name).restype, getattr(dll, name).argtypes = restype, argtypes

    def entries(path):
        """Every (name, value) of the file's 'meta' tag as Little CMS reads it (no value as "")."""
        handle = dll.cmsOpenProfileFromFile(str(path).encode(), b"r")
        assert handle, "Little CMS does not open %s" % path
        try:
            tag = dll.cmsReadTag(handle, META)
            assert tag, "Little CMS does not read the 'meta' tag of %s" % path
            found, entry = [], dll.cmsDictGetEntryList(tag)
            while entry:
                found.append((entry.contents.Name or "", entry.contents.Value or ""))
                entry = entry.contents.Next
            return found
        finally:
            dll.cmsCloseProfile(handle)

    return entries


DICTIONARIES = [p for p in installed_profiles() if "meta" in [t.signature for t in tonix.summary(p).tags]]


def test_the_colord_dictionaries_are_there():
    assert len([p for p in DICTIONARIES if p.parent.name == "colord"]) == 25


@pytest.mark.parametrize("path", DICTIONARIES, ids=lambda p: p.name)
def test_installed_dictionaries_read_as_little_cms_reads_them(path, lcms):
    try:
        profile = tonix.Profile.open(path)
    except tonix.FailedError:
        pytest.skip("the library refuses the profile: %s" % tonix.read_failure())
    expected = lcms(path)
    with profile:
        meta = profile.meta
        assert sorted(meta.items()) == sorted(expected) and len(meta) == len(expected)
        assert all(name in meta and meta[name] == value for name, value in expected)
        assert "no such name" not in meta and meta.get("no such name") is None


def test_edits_survive_a_file_and_little_cms_reads_them(tmp_path, lcms):
    with tonix.Profile.open(BLUISH) as p:
        names = list(p.meta)
        assert "License" in names and "CMF_version" in names and "EDID_md5" not in names
        p.meta["License"] = "CC-BY-4.0"  # replaced in place
        del p.meta["CMF_version"]
        p.meta["EDID_md5"] = "f09e2bd1b3b1c8d1a5e3cd4ba4e7d9c8"
        p.meta.update({"Bildschirm": "Hell \u00e4\u00f6\u00fc \u8868\u793a \U0001F5A5"}, empty="")
        p.save(tmp_path / "edited.icc")
        expected = [(n, p.meta[n]) for n in names if n != "CMF_version"] + [
            ("EDID_md5", "f09e2bd1b3b1c8d1a5e3cd4ba4e7d9c8"),
            ("Bildschirm", "Hell \u00e4\u00f6\u00fc \u8868\u793a \U0001F5A5"), ("empty", "")]
    with tonix.Profile.open(tmp_path / "edited.icc") as again:
        assert list(again.meta.items()) == expected and again.meta["License"] == "CC-BY-4.0"
        assert again.tag_type("meta") == "dict"
    assert sorted(lcms(tmp_path / "edited.icc")) == sorted(expected)


def test_a_profile_without_a_dictionary(tmp_path):
    with tonix.Profile.new() as p:
        p.version = 4.2
        assert len(p.meta) == 0 and dict(p.meta) == {} and "x" not in p.meta
        for access in (lambda: p.meta["x"], lambda: p.meta.__delitem__("x")):
            with pytest.raises(KeyError):
                access()
        assert "meta" not in p
        p.meta["x"] = "1"  # adds the tag
        assert p.tag_type("meta") == "dict" and p.meta == {"x": "1"}
        del p.meta["x"]
        assert "meta" in p and len(p.meta) == 0  # the tag stays, empty
        with pytest.raises(KeyError):
            del p.meta["x"]
        assert p.meta.setdefault("y", "2") == "2" and p.meta.pop("y") == "2" and not p.meta


def test_names_given_twice_or_holding_a_0_character():
    """A file may name two entries alike, or hold a name a call cannot give: the mapping lists
    each name it can reach once, with the value of the first entry of that name."""
    image = BLUISH.read_bytes()
    utf16 = lambda text: text.encode("utf-16-be")
    odd = image.replace(utf16("CMF_version"), utf16("CMF_product")).replace(utf16("License"), utf16("Lic\0nse"))
    with tonix.Profile.open(BLUISH) as p:
        plain = dict(p.meta)
    with tonix.Profile.from_bytes(odd) as p:
        count = ctypes.c_int()
        assert lib.TonixGetMetaCount(p.handle, ctypes.byref(count)) == 0 and count.value == len(plain)
        expected = {n: v for n, v in plain.items() if n not in ("CMF_version", "License")}
        assert dict(p.meta) == expected and len(p.meta) == len(list(p.meta)) == len(expected)
        p.meta["CMF_product"] = "x"  # sets the first of the two
        assert p.meta["CMF_product"] == "x"
        del p.meta["CMF_product"]  # deletes both
        assert "CMF_product" not in p.meta


def _dscm_as_meta():
    """A profile whose 'meta' tag is a multi-localised text."""
    with tonix.Profile.new() as p:
        p.set_text("dscm", "Monitor")
        return tonix.Profile.from_bytes(p.to_bytes().replace(b"dscm", b"meta", 1))


def test_a_meta_tag_of_another_type():
    with _dscm_as_meta() as p:
        before = p.to_bytes()
        for access in (lambda: len(p.meta), lambda: p.meta["x"], lambda: p.meta.__setitem__("x", "y"),
                       lambda: p.meta.__delitem__("x")):
            with pytest.raises(tonix.TagTypeError):
                access()
        assert p.to_bytes() == before
    with pytest.raises(tonix.HandleError, match=r"^len\(Profile\.meta\): the profile is closed"):
        len(p.meta)


# (an access of the mapping, the exception, the start of its message)
REFUSED = [
    (lambda m: m[1], TypeError, "Profile.meta[1]: a metadata name must be a str, not int"),
    (lambda m: m[b"License"], TypeError, "Profile.meta[b'License']: "),
    (lambda m: 1 in m, TypeError, "Profile.meta[1]: "),
    (lambda m: m.__setitem__("x", 1), TypeError, "Profile.meta['x'] = 1: a metadata value must be a str"),
    (lambda m: m.__setitem__("x", None), TypeError, "Profile.meta['x'] = None: "),
    (lambda m: m.__setitem__("", "v"), ValueError, "Profile.meta[''] = 'v': a metadata name cannot be empty"),
    (lambda m: m.__setitem__("a\0b", "v"), ValueError, "Profile.meta['a\\x00b'] = 'v': a metadata name holds a 0"),
    (lambda m: m.__setitem__("x", "v\0"), ValueError, "Profile.meta['x'] = 'v\\x00': a metadata value holds a 0"),
    (lambda m: m.__setitem__("\ud800", "v"), ValueError, "Profile.meta['\\ud800'] = 'v': a metadata name holds a"),
    (lambda m: m.__setitem__("x", "\udcff"), ValueError, "Profile.meta['x'] = '\\udcff': a metadata value holds a"),
    (lambda m: m["a\0b"], ValueError, "Profile.meta['a\\x00b']: "),
    (lambda m: m.__delitem__(None), TypeError, "del Profile.meta[None]: "),
    (lambda m: m.update({"ok": "1", "bad": 2}), TypeError, "Profile.meta.update({'bad': 2, 'ok': '1'}): "),
    (lambda m: m.update([("ok", "1")], bad=b"2"), TypeError, "Profile.meta.update([('ok', '1')], bad=b'2'): "),
]


@pytest.mark.parametrize("access,error,start", REFUSED, ids=[r[2].split(": ")[0] for r in REFUSED])
def test_wrong_arguments_are_refused_before_the_library_sees_them(monkeypatch, access, error, start):
    with tonix.Profile.open(BLUISH) as p:
        before = p.to_bytes()

        def not_called(*args):
            raise AssertionError("the library was called")

        for name in ("TonixGetMetaValueSize", "TonixGetMetaValue", "TonixSetMetaValue", "TonixDeleteMetaEntry"):
            monkeypatch.setattr(lib, name, not_called)
        with pytest.raises(error) as refused:
            access(p.meta)
        assert str(refused.value).startswith(start), str(refused.value)
        monkeypatch.undo()
        assert p.to_bytes() == before
