"""The metadata dictionary of a profile, the 'meta' tag, as a mapping of names to values."""

from ctypes import byref, c_int
from functools import partial
from typing import TYPE_CHECKING, Any, Callable, Iterator, List, MutableMapping, TypeVar

from ._lib import check, lib, read_report
from ._text import decode, encode
from .errors import ArgumentValueError, NoTagError, TonixError, _named, _reported, _shown

if TYPE_CHECKING:
    from .profile import Profile

_C = TypeVar("_C", bound=Callable[..., Any])


def _access(template: str) -> Callable[[_C], _C]:
    """A method of the mapping whose failures name the access: `template` takes the arguments
    after self, as messages show them."""
    return lambda method: _reported(method, lambda args, kwargs: template % tuple(_shown(a) for a in args[1:]))


def _utf8(text: Any, what: str) -> bytes:
    """A name or value as the library takes it: a str without 0 characters, in UTF-8 (a lone
    surrogate is refused here, not by the library)."""
    raw = encode(text, what)
    try:
        raw.decode("utf-8")
    except UnicodeDecodeError:  # a surrogate that stands for a byte: not UTF-8
        raise ArgumentValueError("%s holds a lone surrogate, which UTF-8 cannot carry" % what) from None
    return raw


def _new_name(name: Any) -> bytes:
    raw = _utf8(name, "a metadata name")
    if not raw:
        raise ArgumentValueError("a metadata name cannot be empty")
    return raw


class Metadata(MutableMapping[str, str]):
    """The entries of a profile's metadata dictionary ('meta', dictType), where calibration and
    colour-management software keep names and values: a live view, read from and written to
    the profile at each access (`Profile.meta`).

    Names iterate in the tag's order; an entry set anew comes last, a replaced value keeps its
    place. Like os.environ, it takes str names and values only (TypeError otherwise; ValueError
    for a 0 character or a lone surrogate, and for an empty name set). A profile without a 'meta'
    tag is an empty mapping, and setting a value adds the tag; deleting the last entry leaves the
    tag with none. A 'meta' tag of another type raises TagTypeError. A file may name several
    entries alike: the name is listed once and reads and sets the first of them; deleting it
    removes them all. An entry whose name holds a 0 character cannot be named in a call and is
    not listed.
    """

    def __init__(self, profile: "Profile") -> None:
        self._profile = profile

    def _count(self) -> int:
        count = c_int()
        code = lib.TonixGetMetaCount(self._profile.handle, byref(count))
        if code == NoTagError.code:  # no 'meta' tag: no entries
            return 0
        check(code)
        return count.value

    def _names(self) -> List[str]:
        h = self._profile.handle
        names = [decode(read_report(partial(lib.TonixGetMetaNameSize, h, index),
                                    partial(lib.TonixGetMetaName, h, index))) for index in range(self._count())]
        return [name for name in dict.fromkeys(names) if "\0" not in name]

    @_access("len(Profile.meta)")
    def __len__(self) -> int:
        return len(self._names())

    @_access("iter(Profile.meta)")
    def __iter__(self) -> Iterator[str]:
        return iter(self._names())  # the names when asked: changes while iterating do not disturb it

    @_access("Profile.meta[%s]")
    def __getitem__(self, name: str) -> str:
        raw = _utf8(name, "a metadata name")
        h = self._profile.handle
        try:
            return decode(read_report(partial(lib.TonixGetMetaValueSize, h, raw),
                                      partial(lib.TonixGetMetaValue, h, raw)))
        except NoTagError:  # no such entry, or no 'meta' tag at all
            raise KeyError(name) from None

    @_access("Profile.meta[%s] = %s")
    def __setitem__(self, name: str, value: str) -> None:
        check(lib.TonixSetMetaValue(self._profile.handle, _new_name(name), _utf8(value, "a metadata value")))

    @_access("del Profile.meta[%s]")
    def __delitem__(self, name: str) -> None:
        code = lib.TonixDeleteMetaEntry(self._profile.handle, _utf8(name, "a metadata name"))
        if code == NoTagError.code:
            raise KeyError(name)
        check(code)

    def update(self, other: Any = (), /, **entries: str) -> None:
        """Sets every entry of a mapping or of (name, value) pairs, then of the keywords; every
        name and value is checked before the first is set."""
        pairs = [(_new_name(name), _utf8(value, "a metadata value")) for name, value in dict(other, **entries).items()]
        for name, value in pairs:
            check(lib.TonixSetMetaValue(self._profile.handle, name, value))

    update = _named(update, "Profile.meta.update", 1)

    def __repr__(self) -> str:
        try:
            return "<tonix.Metadata %r>" % dict(self)
        except TonixError:
            return "<tonix.Metadata: unreadable>"
