// Result<T, E>: a value or an error, returned by every operation that can fail.
#pragma once

#include <cassert>
#include <type_traits>
#include <utility>
#include <variant>

namespace tovrin {

// Success type for results that carry no data; its defaulted equality lets such results be
// compared.
struct Unit {
  friend bool operator==(Unit, Unit) = default;
};

template <class E>
struct Failure {
  E error;
};

// Marks an error so that Result's constructors can tell it from a value, even when T and E are the
// same type.
template <class E>
Failure<std::decay_t<E>> fail(E&& error) {
  return {std::forward<E>(error)};
}

template <class T, class E>
class [[nodiscard]] Result {
 public:
  using value_type = T;
  using error_type = E;

  // A default value; needed by a few library adapters (futures).
  Result()
    requires std::is_default_constructible_v<T>
      : state_(std::in_place_index<0>) {}

  // Excluding Result itself keeps this template from taking over copies and moves.
  template <class U = T>
    requires std::is_constructible_v<T, U&&> && (!std::is_same_v<std::decay_t<U>, Result>)
  Result(U&& value) : state_(std::in_place_index<0>, std::forward<U>(value)) {}  // NOLINT

  // F only has to convert to E; the error is moved into the second alternative.
  template <class F>
    requires std::is_constructible_v<E, F&&>
  Result(Failure<F> failure) : state_(std::in_place_index<1>, std::move(failure.error)) {}  // NOLINT

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  // In a debug build the assert catches a read of the wrong side; without it, std::get throws
  // std::bad_variant_access.
  T& value() & { assert(ok()); return std::get<0>(state_); }
  const T& value() const& { assert(ok()); return std::get<0>(state_); }
  T&& value() && { assert(ok()); return std::get<0>(std::move(state_)); }

  E& error() & { assert(!ok()); return std::get<1>(state_); }
  const E& error() const& { assert(!ok()); return std::get<1>(state_); }
  E&& error() && { assert(!ok()); return std::get<1>(std::move(state_)); }

  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }

 private:
  std::variant<T, E> state_;
};

}  // namespace tovrin
