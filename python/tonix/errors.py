"""The exceptions that stand for the library's result codes, the binding's refusals of wrong
arguments, and the one place that says in their messages which public call failed."""

import functools
import inspect
import os
import reprlib
from typing import Any, Callable, Dict, Optional, Tuple, Type, TypeVar


class InCall(Exception):
    """An exception whose message starts with the public call that raised it, arguments and
    all: "Profile.set_clut_entry('A2B0', 100, (83.3, 5.3, 16.85)): ..."."""

    call = ""

    def __str__(self) -> str:
        text = super().__str__()
        return "%s: %s" % (self.call, text) if self.call else text


class TonixError(InCall):
    """A call into the library failed; `code` is its result code, `code_name` the code's name
    and `function` the library function that answered it ('' when the binding tells)."""

    code = -1
    code_name = ""
    meaning = "the library reported a failure"

    def __init__(self, message: str = "", code: int = -1, function: str = "") -> None:
        if code >= 0:
            self.code = code
        self.function = function
        answer = ", ".join(filter(None, (function, self.code_name or "code %d" % self.code)))
        super().__init__("%s (%s)" % (message or self.meaning, answer))


class FailedError(TonixError):
    """TONIX_ERR_FAILED: a required value is missing, or the operation failed."""

    code, code_name, meaning = 1, "TONIX_ERR_FAILED", "the operation failed"


class HandleError(TonixError):
    """TONIX_ERR_HANDLE: the profile is closed."""

    code, code_name, meaning = 2, "TONIX_ERR_HANDLE", "the profile is closed"


class NoTagError(TonixError, LookupError):
    """TONIX_ERR_NO_TAG: no such tag, or no such record or curve in it."""

    code, code_name, meaning = 3, "TONIX_ERR_NO_TAG", "no such tag, record or curve"


class TagTypeError(TonixError):
    """TONIX_ERR_TAG_TYPE: the tag is of another type than the operation needs."""

    code, code_name, meaning = 4, "TONIX_ERR_TAG_TYPE", "the tag is of another type"


class BadValueError(TonixError, ValueError):
    """TONIX_ERR_VALUE: the library does not take a value given to it."""

    code, code_name, meaning = 5, "TONIX_ERR_VALUE", "a value the library does not take"


class BadIndexError(TonixError, IndexError):
    """TONIX_ERR_INDEX: an entry, channel or record index outside its table."""

    code, code_name, meaning = 6, "TONIX_ERR_INDEX", "an index outside its table"


class SmallBufferError(TonixError):
    """TONIX_ERR_SMALL_BUFFER: a buffer too small (the binding sizes its buffers, so this is rare)."""

    code, code_name, meaning = 8, "TONIX_ERR_SMALL_BUFFER", "a buffer too small"


ERRORS: Dict[int, Type[TonixError]] = {
    e.code: e for e in (FailedError, HandleError, NoTagError, TagTypeError, BadValueError, BadIndexError, SmallBufferError)
}


def error_for(code: int, message: str = "", function: str = "") -> TonixError:
    """The exception for result code `code`, answered by library function `function`."""
    kind = ERRORS.get(code)
    return kind(message, function=function) if kind is not None else TonixError(message, code, function)


class ArgumentTypeError(InCall, TypeError):
    """A Python argument of a type the call does not take, refused before the library sees it."""


class ArgumentValueError(InCall, ValueError):
    """A Python argument whose value the call does not take, refused before the library sees it."""


# ---- Naming the public call in the message ---------------------------------------------------

_REPR = reprlib.Repr()
_REPR.maxstring, _REPR.maxother = 240, 100  # room for a Profile's repr
_REPR.maxlist = _REPR.maxtuple = 8


def _shown(value: Any) -> str:
    """An argument as the message shows it: a path as its whole text, an array by its type and
    shape, a long value shortened."""
    try:
        if isinstance(value, os.PathLike):
            return repr(os.fspath(value))
        if hasattr(value, "shape") and hasattr(value, "dtype"):  # an array, shown by its kind
            return "<%s of %s, shape %s>" % (type(value).__name__, value.dtype, tuple(value.shape))
        return _REPR.repr(value)
    except Exception:  # an argument whose repr fails is still named
        return "<%s>" % type(value).__name__


def _call_text(name: str, args: Tuple[Any, ...], kwargs: Dict[str, Any]) -> str:
    return "%s(%s)" % (name, ", ".join([_shown(a) for a in args] + ["%s=%s" % (k, _shown(v))
                                                                      for k, v in kwargs.items()]))


_C = TypeVar("_C", bound=Callable[..., Any])


def _reported(function: _C, describe: Callable[[Tuple[Any, ...], Dict[str, Any]], str]) -> _C:
    """`function`, whose InCall exceptions name the call: the outermost public call wins."""

    @functools.wraps(function)
    def call(*args: Any, **kwargs: Any) -> Any:
        try:
            return function(*args, **kwargs)
        except InCall as e:
            e.call = describe(args, kwargs)
            raise

    return call  # type: ignore[return-value]


def _named(function: _C, name: str, skip: int = 0) -> _C:
    """`function` named `name` in messages; `skip` leading arguments (self, cls) not shown."""
    return _reported(function, lambda args, kwargs: _call_text(name, args[skip:], kwargs))


def api(function: _C) -> _C:
    """A public function of the package whose failures name the call."""
    return _named(function, function.__name__)


def _attribute(member: Any, owner: type, name: str) -> property:
    """A property or other data descriptor as a property whose failures name the access."""
    getter: Optional[Callable[[Any], Any]] = lambda obj: member.__get__(obj, owner)
    setter: Optional[Callable[[Any, Any], Any]] = lambda obj, value: member.__set__(obj, value)
    if isinstance(member, property):
        getter, setter = member.fget, member.fset
    return property(None if getter is None else _reported(getter, lambda args, kwargs: name),
                    None if setter is None else _reported(setter, lambda args, kwargs: "%s = %s" % (
                        name, _shown(args[1]))),
                    doc=member.__doc__)


_T = TypeVar("_T", bound=type)


def public_api(cls: _T) -> _T:
    """Makes every public method, class method and attribute of `cls` name itself in the
    messages of the exceptions it raises."""
    for key, member in list(vars(cls).items()):
        if key.startswith("_"):
            continue
        name = "%s.%s" % (cls.__name__, key)
        if isinstance(member, (classmethod, staticmethod)):
            setattr(cls, key, type(member)(_named(member.__func__, name, isinstance(member, classmethod))))
        elif inspect.isfunction(member):
            setattr(cls, key, _named(member, name, 1))
        elif isinstance(member, property) or hasattr(member, "__set__"):
            setattr(cls, key, _attribute(member, cls, name))
    return cls
