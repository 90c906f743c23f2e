// An error kind declared from one list of its variants, each with its fixed message:
//
//   #define TOVRIN_SCALES_ERROR(X) X(Timeout, "Request for scales state timed out") X(NoConnection, "...")
//   TOVRIN_ERROR_KIND(ScalesError, TOVRIN_SCALES_ERROR)
//
// (a longer list puts one X per line, each line but the last ending in a backslash)
//
// declares `enum class ScalesError { Timeout, NoConnection };` (values in list order,
// from 0) and the two functions a Report finds by ADL: `message` gives the variant's
// text and `debug_name` its name. Both are switches over the same list, so no variant
// can lack either. TOVRIN_ERROR_KIND_OF names the enum's underlying type as well.
//
// TOVRIN_ERROR_TAG(Kind, "text") declares a one-value kind as an empty struct, whose
// debug name is the type's own name.
#pragma once

#include <string_view>

#define TOVRIN_ERROR_KIND_ENUMERATOR_(name, text) name,
#define TOVRIN_ERROR_KIND_MESSAGE_(name, text) \
  case name:                                   \
    return text;
#define TOVRIN_ERROR_KIND_DEBUG_NAME_(name, text) \
  case name:                                      \
    return #name;

#define TOVRIN_ERROR_KIND_OF(Kind, Underlying, LIST)         \
  enum class Kind : Underlying { LIST(TOVRIN_ERROR_KIND_ENUMERATOR_) }; \
  constexpr std::string_view message(Kind kind) {            \
    using enum Kind;                                          \
    switch (kind) { LIST(TOVRIN_ERROR_KIND_MESSAGE_) }        \
    return {};                                                \
  }                                                           \
  constexpr std::string_view debug_name(Kind kind) {         \
    using enum Kind;                                          \
    switch (kind) { LIST(TOVRIN_ERROR_KIND_DEBUG_NAME_) }     \
    return {};                                                \
  }

#define TOVRIN_ERROR_KIND(Kind, LIST) TOVRIN_ERROR_KIND_OF(Kind, int, LIST)

#define TOVRIN_ERROR_TAG(Kind, text)                          \
  struct Kind {                                               \
    friend bool operator==(Kind, Kind) = default;             \
  };                                                          \
  constexpr std::string_view message(Kind) { return text; }   \
  constexpr std::string_view debug_name(Kind) { return #Kind; }
