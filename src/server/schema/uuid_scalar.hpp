// The scalar Uuid: hyphenated lower-case text out; in, a string parsed as UUID text.
#pragma once

#include "graphql/schema/builder.hpp"
#include "server/actors/config/uuid.hpp"

namespace tovrin::server::schema {

void register_uuid_scalar(graphql::SchemaBuilder& builder);

// An argument value of Uuid, already parsed by the engine (its canonical text).
config::Uuid uuid_argument(const boost::json::value& value);

// Why `text` is no UUID text; empty when it is one.
std::string describe_uuid_fault(std::string_view text);

}  // namespace tovrin::server::schema
