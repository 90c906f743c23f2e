// The query root: the instance name, every scales entry, one entry by its id.
#pragma once

#include "graphql/schema/builder.hpp"
#include "report/error_kind.hpp"

#include <string_view>

namespace tovrin::server::schema {

#define TOVRIN_GET_NAME_API_ERROR(X) X(UnableToGetName, "Unable to get name")
TOVRIN_ERROR_KIND(GetNameApiError, TOVRIN_GET_NAME_API_ERROR)

#define TOVRIN_INDEX_SCALES_API_ERROR(X) X(UnableToIndexScales, "Unable to index scales")
TOVRIN_ERROR_KIND(IndexScalesApiError, TOVRIN_INDEX_SCALES_API_ERROR)

#define TOVRIN_FIND_SCALES_BY_ID_API_ERROR(X) X(UnableToFindScalesById, "Unable to find scales by id")
TOVRIN_ERROR_KIND(FindScalesByIdApiError, TOVRIN_FIND_SCALES_BY_ID_API_ERROR)

void register_query(graphql::SchemaBuilder& builder);

}  // namespace tovrin::server::schema
