// Turns the plain C++ values that typed resolvers return into the engine's values:
// bool, integers, floats and strings become leaves; std::optional an absent value or
// null; std::vector a list; any other class an object (held by a shared owner);
// Result<T, E> a value or a field error (E a FieldError, a string, or a report with
// to_string()); asio::awaitable<T> a later answer, and Started{awaitable} one already
// under way.
//
// A reference into the parent object (a resolver declared `-> const std::string&` or
// `-> const Driver&`) becomes a view or an alias that shares the parent's owner: no copy.
#pragma once

#include "graphql/schema/resolver.hpp"

#include <boost/asio/awaitable.hpp>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <variant>
#include <vector>

namespace tovrin::graphql {

namespace detail {

template <class T> struct IsOptional : std::false_type {};
template <class T> struct IsOptional<std::optional<T>> : std::true_type {};
template <class T> struct IsVector : std::false_type {};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T> struct IsSharedPtr : std::false_type {};
template <class T> struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};
template <class T> struct IsAwaitable : std::false_type {};
template <class T, class E> struct IsAwaitable<boost::asio::awaitable<T, E>> : std::true_type {};
template <class T> struct IsStarted : std::false_type {};
template <class A> struct IsStarted<Started<A>> : std::true_type {};
template <class T> struct IsResult : std::false_type {};
template <class T, class E> struct IsResult<Result<T, E>> : std::true_type {};

template <class D>
constexpr bool is_leaf_v = std::is_arithmetic_v<D> || std::is_same_v<D, std::string> ||
                           std::is_same_v<D, std::string_view> || std::is_same_v<D, const char*> ||
                           std::is_same_v<D, ResolvedValue> || std::is_same_v<D, std::nullptr_t>;

template <class D>
constexpr bool is_object_v = std::is_class_v<D> && !is_leaf_v<D> && !IsOptional<D>::value && !IsVector<D>::value &&
                             !IsSharedPtr<D>::value && !IsResult<D>::value && !IsAwaitable<D>::value && !IsStarted<D>::value &&
                             !std::is_same_v<D, FieldError> && !std::is_same_v<D, FieldOutcome>;

template <class E>
FieldError to_field_error(E&& e) {
  using D = std::decay_t<E>;
  if constexpr (std::is_same_v<D, FieldError>) {
    return std::forward<E>(e);
  } else if constexpr (std::is_convertible_v<D, std::string>) {
    return FieldError{std::string(std::forward<E>(e))};
  } else {
    return FieldError{std::string(e.to_string())};
  }
}

// The C++ object type a resolver's result resolves to (for the builder's type check).
template <class R>
struct ObjectTypeOf {
  using D = std::decay_t<R>;
  static const std::type_info* get() {
    if constexpr (IsOptional<D>::value || IsVector<D>::value) {
      return ObjectTypeOf<typename D::value_type>::get();
    } else if constexpr (IsSharedPtr<D>::value) {
      return ObjectTypeOf<std::remove_cv_t<typename D::element_type>>::get();
    } else if constexpr (IsAwaitable<D>::value) {
      return ObjectTypeOf<typename D::value_type>::get();
    } else if constexpr (IsResult<D>::value) {
      return ObjectTypeOf<typename D::value_type>::get();
    } else if constexpr (is_object_v<D>) {
      return &typeid(D);
    } else {
      return nullptr;
    }
  }
};

}  // namespace detail

// Converts `x` into a ResolvedValue. `owner` keeps alive whatever an lvalue `x` refers
// into (the parent object); values taken by rvalue get an owner of their own.
template <class X>
ResolvedValue to_resolved(X&& x, const std::shared_ptr<const void>& owner = {}) {
  using D = std::remove_cvref_t<X>;
  constexpr bool by_ref = std::is_lvalue_reference_v<X>;
  if constexpr (std::is_same_v<D, ResolvedValue>) {
    return std::forward<X>(x);
  } else if constexpr (std::is_same_v<D, std::nullptr_t>) {
    return ResolvedValue();
  } else if constexpr (std::is_same_v<D, bool>) {
    return ResolvedValue(static_cast<bool>(x));
  } else if constexpr (std::is_integral_v<D>) {
    return ResolvedValue(static_cast<std::int64_t>(x));
  } else if constexpr (std::is_floating_point_v<D>) {
    return ResolvedValue(static_cast<double>(x));
  } else if constexpr (std::is_same_v<D, std::string>) {
    if constexpr (by_ref) {
      return owner ? ResolvedValue::view(x) : ResolvedValue(std::string(x));
    } else {
      return ResolvedValue(std::move(x));
    }
  } else if constexpr (std::is_same_v<D, std::string_view>) {
    return ResolvedValue::view(x);
  } else if constexpr (std::is_same_v<D, const char*>) {
    return ResolvedValue::view(std::string_view(x));
  } else if constexpr (detail::IsOptional<D>::value) {
    if (!x) return ResolvedValue();
    if constexpr (by_ref) {
      return to_resolved(*x, owner);
    } else {
      return to_resolved(std::move(*x), owner);
    }
  } else if constexpr (detail::IsSharedPtr<D>::value) {
    if (!x) return ResolvedValue();
    using P = std::remove_cv_t<typename D::element_type>;
    if constexpr (detail::IsVector<P>::value) {
      // A shared container: every entry aliases its owner, nothing is copied.
      std::shared_ptr<const void> all = x;
      ResolvedValue::List list;
      list.reserve(x->size());
      for (const auto& e : *x) {
        if constexpr (detail::is_object_v<typename P::value_type>) {
          list.emplace_back(ObjectRef{std::shared_ptr<const void>(all, &e)});
        } else {
          list.push_back(to_resolved(e, all));
        }
      }
      return ResolvedValue(std::move(list));
    } else {
      return ObjectRef{std::static_pointer_cast<const void>(std::forward<X>(x))};
    }
  } else if constexpr (detail::IsVector<D>::value) {
    using E = typename D::value_type;
    ResolvedValue::List list;
    list.reserve(x.size());
    if constexpr (detail::is_object_v<E> && !by_ref) {
      // One owner for the whole container; every entry aliases it.
      auto held = std::make_shared<const D>(std::move(x));
      std::shared_ptr<const void> all = held;
      for (const E& e : *held) list.emplace_back(ObjectRef{std::shared_ptr<const void>(all, &e)});
    } else if constexpr (by_ref) {
      for (const E& e : x) list.push_back(to_resolved(e, owner));
    } else {
      for (E& e : x) list.push_back(to_resolved(std::move(e), owner));
    }
    return ResolvedValue(std::move(list));
  } else {
    static_assert(detail::is_object_v<D>, "unsupported resolver result type");
    if constexpr (by_ref) {
      if (owner) return ObjectRef{std::shared_ptr<const void>(owner, &x)};
      return ObjectRef{std::make_shared<const D>(x)};
    } else {
      return ObjectRef{std::make_shared<const D>(std::move(x))};
    }
  }
}

// The value of an event of a subscription stream, or of any value built outside a resolver.
template <class X>
ResolvedValue make_value(X&& x) {
  return to_resolved(std::forward<X>(x), {});
}

template <class X>
FieldResult to_field_result(X&& x, const std::shared_ptr<const void>& owner = {}) {
  using D = std::remove_cvref_t<X>;
  if constexpr (std::is_same_v<D, FieldResult>) {
    return std::forward<X>(x);
  } else if constexpr (std::is_same_v<D, FieldError>) {
    return fail(std::forward<X>(x));
  } else if constexpr (detail::IsResult<D>::value) {
    if (!x.ok()) return fail(detail::to_field_error(std::forward<X>(x).error()));
    if constexpr (std::is_lvalue_reference_v<X>) {
      return to_resolved(x.value(), owner);
    } else {
      return to_resolved(std::move(x).value(), {});
    }
  } else {
    return to_resolved(std::forward<X>(x), owner);
  }
}

namespace detail {

template <class T, class E>
boost::asio::awaitable<FieldResult> await_result(boost::asio::awaitable<T, E> op) {
  if constexpr (std::is_void_v<T>) {
    co_await std::move(op);
    co_return FieldResult(ResolvedValue());
  } else {
    co_return to_field_result(co_await std::move(op));
  }
}

}  // namespace detail

template <class X>
FieldOutcome to_outcome(X&& x, const std::shared_ptr<const void>& owner = {}) {
  using D = std::remove_cvref_t<X>;
  if constexpr (std::is_same_v<D, FieldOutcome>) {
    return std::forward<X>(x);
  } else if constexpr (std::is_same_v<D, FieldOutcome::Later>) {
    return FieldOutcome(std::forward<X>(x));
  } else if constexpr (detail::IsAwaitable<D>::value) {
    return FieldOutcome(detail::await_result(std::forward<X>(x)));
  } else if constexpr (detail::IsStarted<D>::value) {
    return FieldOutcome(detail::await_result(std::move(x.op)), FieldOutcome::StartedTag{});
  } else if constexpr (detail::IsResult<D>::value || std::is_same_v<D, FieldError>) {
    return FieldOutcome(to_field_result(std::forward<X>(x), owner));
  } else {
    return FieldOutcome(to_resolved(std::forward<X>(x), owner));  // a plain value: no Result in between
  }
}

}  // namespace tovrin::graphql
