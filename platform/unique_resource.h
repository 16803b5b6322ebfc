// One owner for every kind of OS resource: it closes what it holds exactly
// once, on every way out of the scope, and can only be moved, never copied.
//
// A kind is described by its traits:
//   using Value = ...;               // the descriptor, handle or pointer
//   static Value invalid();          // what "holds nothing" looks like
//   bool close(Value value);         // true when the close succeeded
// Traits may carry state (the OS seam a descriptor is closed through); a
// stateless one takes no room.
//
// Standard C++ only, so the tools can use it as the installer does. The
// stdio stream's kind lives here too; kinds bound to one system live beside
// that system's code.
#ifndef PLATFORM_UNIQUE_RESOURCE_H
#define PLATFORM_UNIQUE_RESOURCE_H

#include <cstdio>
#include <utility>

namespace platform {

template <class Traits>
class UniqueResource : private Traits {
 public:
  using Value = typename Traits::Value;

  UniqueResource() : value_(Traits::invalid()) {}
  explicit UniqueResource(Value value, Traits traits = Traits()) : Traits(std::move(traits)), value_(value) {}
  UniqueResource(UniqueResource &&other) noexcept : Traits(other.traits()), value_(other.release()) {}
  UniqueResource &operator=(UniqueResource &&other) noexcept {
    if (this != &other) {
      reset();
      traits() = other.traits();
      value_ = other.release();
    }
    return *this;
  }
  UniqueResource(const UniqueResource &) = delete;
  UniqueResource &operator=(const UniqueResource &) = delete;
  ~UniqueResource() { reset(); }

  bool valid() const { return !(value_ == Traits::invalid()); }
  const Value &get() const { return value_; }

  // Gives the resource up without closing it.
  Value release() {
    Value value = value_;
    value_ = Traits::invalid();
    return value;
  }
  // Closes what is held (if anything) and takes `value` instead.
  void reset(Value value = Traits::invalid()) {
    if (valid()) traits().close(value_);
    value_ = value;
  }
  // Closes now and says whether the close succeeded (a close can report a
  // delayed write error); holding nothing counts as success.
  bool close() {
    if (!valid()) return true;
    return traits().close(release());
  }

 private:
  Traits &traits() { return *this; }
  const Traits &traits() const { return *this; }

  Value value_;
};

// A buffered C runtime stream.
struct StdioFileTraits {
  using Value = std::FILE *;
  static Value invalid() { return nullptr; }
  bool close(Value file) const { return std::fclose(file) == 0; }
};
using UniqueStdioFile = UniqueResource<StdioFileTraits>;

}  // namespace platform

#endif  // PLATFORM_UNIQUE_RESOURCE_H
