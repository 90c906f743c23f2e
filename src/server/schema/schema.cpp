/*
 * Assembles the API's one GraphQL schema: each part registers its types and fields on a single
 * builder, which is then built once.
 */
#include "server/schema/schema.hpp"

#include "graphql/schema/builder.hpp"
#include "server/schema/mutation.hpp"
#include "server/schema/query.hpp"
#include "server/schema/scales.hpp"
#include "server/schema/scales_state.hpp"
#include "server/schema/subscription.hpp"
#include "server/schema/uuid_scalar.hpp"

namespace tovrin::server::schema {

Result<std::shared_ptr<const graphql::Schema>, std::string> build_schema() {
  graphql::SchemaBuilder builder;
  register_query(builder);
  register_mutation(builder);
  register_subscription(builder);
  register_scales(builder);
  register_scales_state(builder);
  register_uuid_scalar(builder);
  // build consumes the builder; a fault in any of the declarations comes back as the error string
  // instead of a schema.
  return std::move(builder).build();
}

}  // namespace tovrin::server::schema
