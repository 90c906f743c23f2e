// The schema the validation tests run against; oracle/test_schema.graphql is the same
// schema in SDL, for the reference implementation.
#pragma once

#include "graphql/schema/schema.hpp"

#include <memory>

namespace tovrin::graphql::test {

std::shared_ptr<const Schema> validation_test_schema();

}  // namespace tovrin::graphql::test
