// The skeleton every concrete class of a polymorphic family (tag types, processing elements,
// curve segments, curves of a curve set) would otherwise repeat: a copy through the family's
// NewCopy, the type signature and the class name.
#pragma once

#include <type_traits>
#include <typeinfo>
#include <utility>

// Stands between a concrete class `Derived` and the class `Base` it extends. `Derived` names
// its type signature `kType`; this supplies NewCopy (a copy of the whole `Derived`), GetType
// and GetClassName. It overrides only functions `Base` already declares virtual, so every
// virtual slot and its order stay those of the family's root; it adds no data, and `Base`'s
// constructors are its own.
template <class Derived, class Base>
class CPxlClassOf : public Base {
 public:
  // The family's root, as Base's NewCopy returns it, and the family's signature type.
  using Root = std::remove_pointer_t<decltype(std::declval<const Base&>().NewCopy())>;
  using Signature = decltype(std::declval<const Base&>().GetType());

  using Base::Base;

  Root* NewCopy() const override { return new Derived(static_cast<const Derived&>(*this)); }
  Signature GetType() const override { return Derived::kType; }
  // The name of `Derived` as written in its declaration. The name the compiler gives a class
  // declared at namespace scope is the length of its name in digits, then the name; class
  // templates (named otherwise) override this.
  const char* GetClassName() const override {
    const char* name = typeid(Derived).name();
    while (*name >= '0' && *name <= '9') ++name;
    return name;
  }
};
