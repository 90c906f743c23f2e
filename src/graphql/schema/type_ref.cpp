/*
 * Wrapped type references keep their wrappers as a stack of bits. Adding a wrapper shifts the bits
 * left and sets bit 0 for the new outermost one, of_type shifts them right, and to_string reads
 * the bits back into GraphQL syntax.
 */
#include "graphql/schema/type_ref.hpp"

#include "graphql/schema/schema.hpp"

namespace tovrin::graphql {

TypeRef TypeRef::list() const {
  TypeRef out = *this;
  out.mods_ = mods_ << 1U;
  out.depth_ = static_cast<std::uint8_t>(depth_ + 1);
  return out;
}

TypeRef TypeRef::non_null() const {
  if (is_non_null()) return *this;
  TypeRef out = *this;
  // Example: starting from Int, non_null gives mods 1 and depth 1, list gives mods 0b10 and depth
  // 2, and non_null gives mods 0b101 and depth 3. That prints as `[Int!]!`.
  out.mods_ = (mods_ << 1U) | 1U;
  out.depth_ = static_cast<std::uint8_t>(depth_ + 1);
  return out;
}

TypeRef TypeRef::of_type() const {
  if (depth_ == 0) return *this;
  TypeRef out = *this;
  out.mods_ = mods_ >> 1U;
  out.depth_ = static_cast<std::uint8_t>(depth_ - 1);
  return out;
}

TypeKind TypeRef::kind() const {
  if (is_non_null()) return TypeKind::NonNull;
  if (is_list()) return TypeKind::List;
  return named_->kind();
}

std::string TypeRef::to_string() const {
  if (named_ == nullptr) return {};
  std::string out;
  for (unsigned i = 0; i < depth_; ++i) {
    if ((mods_ >> i & 1U) == 0) out += '[';
  }
  out += named_->name();
  // Closing marks go from the innermost wrapper (bit depth-1) out to bit 0. For mods 0b101 the
  // order is `!`, `]`, `!`.
  for (unsigned i = depth_; i-- > 0;) {
    out += (mods_ >> i & 1U) != 0 ? "!" : "]";
  }
  return out;
}

}  // namespace tovrin::graphql
