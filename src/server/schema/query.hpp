// The query root: the instance name, every scales entry, one entry by its id.
#pragma once

#include "graphql/schema/builder.hpp"

#include <string_view>

namespace tovrin::api {

enum class GetNameApiError { UnableToGetName };
constexpr std::string_view message(GetNameApiError) { return "Unable to get name"; }
constexpr std::string_view debug_name(GetNameApiError) { return "UnableToGetName"; }

enum class IndexScalesApiError { UnableToIndexScales };
constexpr std::string_view message(IndexScalesApiError) { return "Unable to index scales"; }
constexpr std::string_view debug_name(IndexScalesApiError) { return "UnableToIndexScales"; }

enum class FindScalesByIdApiError { UnableToFindScalesById };
constexpr std::string_view message(FindScalesByIdApiError) { return "Unable to find scales by id"; }
constexpr std::string_view debug_name(FindScalesByIdApiError) { return "UnableToFindScalesById"; }

void register_query(graphql::SchemaBuilder& builder);

}  // namespace tovrin::api
