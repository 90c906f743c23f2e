/*
 * Defines the Uuid scalar: input must be a GraphQL string that parses as UUID text and is kept in
 * canonical form, and output accepts only string values. describe_uuid_fault explains a rejected
 * input. It strips the urn prefix and braces, then reports the first bad character, a wrong digit
 * count or a wrong grouping.
 */
#include "server/schema/uuid_scalar.hpp"

#include <cctype>

namespace tovrin::server::schema {

namespace {

bool is_hex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

}  // namespace

std::string describe_uuid_fault(std::string_view text) {
  // Text that parses has no fault, so the result is empty.
  if (config::parse_uuid(text)) return {};
  std::string_view body = text;
  if (body.starts_with("urn:uuid:")) body.remove_prefix(9);
  if (body.size() >= 2 && body.front() == '{' && body.back() == '}') body = body.substr(1, body.size() - 2);
  for (std::size_t i = 0; i < body.size(); ++i) {
    const char c = body[i];
    if (!is_hex(c) && c != '-') {
      // The position is 1-based and counts from the start of the original text, so any prefix or
      // brace removed above is added back. For example, in `{12x}` the `x` is at body index 2 and
      // is reported at 4.
      return "invalid character: expected [0-9a-fA-F-], found `" + std::string(1, c) + "` at " +
             std::to_string(i + 1 + static_cast<std::size_t>(body.data() - text.data()));
    }
  }
  const std::size_t digits = static_cast<std::size_t>(std::count_if(body.begin(), body.end(), is_hex));
  // Only hex digits and hyphens remain at this point; with no hyphen at all the digit count is
  // reported, otherwise the grouping is blamed.
  if (body.find('-') == std::string_view::npos) {
    return "invalid length: expected 32 hexadecimal digits, found " + std::to_string(digits);
  }
  return "invalid group structure: expected groups of 8, 4, 4, 4 and 12 hexadecimal digits";
}

config::Uuid uuid_argument(const boost::json::value& value) {
  const auto& text = value.get_string();
  // A parse failure yields a default-constructed Uuid instead of an error.
  return config::parse_uuid(std::string_view(text.data(), text.size())).value_or(config::Uuid{});
}

void register_uuid_scalar(graphql::SchemaBuilder& builder) {
  builder.scalar(
      "Uuid", "",
      [](const graphql::InputView& input) -> Result<boost::json::value, std::string> {
        if (input.kind() != graphql::InputView::Kind::String) return fail("Expected `String`, found: " + input.print());
        auto id = config::parse_uuid(input.text());
        if (!id) return fail("Failed to parse `Uuid`: " + describe_uuid_fault(input.text()));
        // Input is normalised to canonical text, so resolvers see a single spelling of each id.
        return boost::json::value(config::uuid_text(*id));
      },
      [](const graphql::ResolvedValue& value, const boost::json::storage_ptr& storage)
          -> Result<boost::json::value, std::string> {
        if (value.kind() != graphql::ResolvedValue::Kind::String &&
            value.kind() != graphql::ResolvedValue::Kind::StringView) {
          return fail(std::string("Uuid cannot represent a non-string value"));
        }
        // The text is copied into the given storage, so the output value does not refer into the
        // resolved value.
        return boost::json::value(boost::json::string_view(value.text().data(), value.text().size()), storage);
      });
}

}  // namespace tovrin::server::schema
