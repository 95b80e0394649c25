// The mechanism behind the tag factory and the element factory: a table of rows, one per
// type signature with the class that reads it, and a process-wide list of factories that a
// caller may extend, asked newest first.
#pragma once

#include <cstdint>
#include <list>

// One row of a factory table: the object made for one type signature.
template <class Base>
struct icFactoryRow {
  uint32_t sig;
  Base* (*create)();
};

template <class Base, class T>
Base* icNewObject() {
  return new T;
}

// The row of class `T`, which names its signature `T::kType`.
template <class Base, class T>
constexpr icFactoryRow<Base> icRowOf() {
  return {T::kType, icNewObject<Base, T>};
}

// The object of the row for `sig`; null when no row has it.
template <class Base, size_t N>
Base* icCreateFromRows(const icFactoryRow<Base> (&rows)[N], uint32_t sig) {
  for (const icFactoryRow<Base>& row : rows) {
    if (row.sig == sig) return row.create();
  }
  return nullptr;
}

// The process-wide list of `Factory` objects, newest first; it owns them. `Derived` names the
// singleton's class; it starts with the factory `Derived::NewStandardFactory()` gives, which
// the layer that knows every class defines (factory/). The instance is made on first use
// (safely when several threads ask at once) and lives until the process exits.
template <class Derived, class Factory>
class CPxlFactoryList {
 public:
  static Derived* GetInstance() {
    static Derived instance;
    return &instance;
  }
  ~CPxlFactoryList() {
    while (Factory* factory = DoPopFactory()) delete factory;
  }
  CPxlFactoryList(const CPxlFactoryList&) = delete;
  CPxlFactoryList& operator=(const CPxlFactoryList&) = delete;

  // Puts `factory` in front of the others; the list owns it.
  void DoPushFactory(Factory* factory) { factories_.push_front(factory); }
  // Takes the front factory out of the list and hands it to the caller; null when empty.
  // The flag is accepted for callers that pass it and changes nothing.
  Factory* DoPopFactory(bool = false) {
    if (factories_.empty()) return nullptr;
    Factory* front = factories_.front();
    factories_.pop_front();
    return front;
  }

 protected:
  CPxlFactoryList() { factories_.push_front(Derived::NewStandardFactory()); }

  // The first non-null answer of the factories to `ask`, newest first.
  template <class Result, class... Params, class... Args>
  Result Ask(Result (Factory::*ask)(Params...), Args&&... args) {
    for (Factory* factory : factories_) {
      if (Result result = (factory->*ask)(args...)) return result;
    }
    return Result{};
  }

 private:
  std::list<Factory*> factories_;
};
