// The mutation root: create, change and remove scales entries, rename the instance.
#pragma once

#include "graphql/schema/builder.hpp"
#include "report/error_kind.hpp"

#include <string_view>

namespace tovrin::server::schema {

// Each mutation has one X-list macro pairing kinds with messages, followed by TOVRIN_ERROR_KIND
// over it. These outer kinds are what exchange wraps around an actor failure, and their text
// reaches the client. InvalidBaudRate is raised without any actor call, by both G&G mutations.
#define TOVRIN_CREATE_VIRTUAL_SCALES_API_ERROR(X) X(UnableToCreateVirtualScales, "Unable to create virtual scales")
TOVRIN_ERROR_KIND(CreateVirtualScalesApiError, TOVRIN_CREATE_VIRTUAL_SCALES_API_ERROR)

#define TOVRIN_UPDATE_VIRTUAL_SCALES_API_ERROR(X) X(UnableToUpdateVirtualScales, "Unable to update virtual scales")
TOVRIN_ERROR_KIND(UpdateVirtualScalesApiError, TOVRIN_UPDATE_VIRTUAL_SCALES_API_ERROR)

#define TOVRIN_CREATE_GG_SCALES_API_ERROR(X)               \
  X(UnableToCreateGGScales, "Unable to create gg scales")  \
  X(InvalidBaudRate, "Baud rate must be higher than zero")
TOVRIN_ERROR_KIND(CreateGgScalesApiError, TOVRIN_CREATE_GG_SCALES_API_ERROR)

#define TOVRIN_UPDATE_GG_SCALES_API_ERROR(X) X(UnableToUpdateGGScales, "Unable to update gg scales")
TOVRIN_ERROR_KIND(UpdateGgScalesApiError, TOVRIN_UPDATE_GG_SCALES_API_ERROR)

#define TOVRIN_UPDATE_NAME_API_ERROR(X) X(UnableToUpdateName, "Unable to update name")
TOVRIN_ERROR_KIND(UpdateNameApiError, TOVRIN_UPDATE_NAME_API_ERROR)

#define TOVRIN_REMOVE_SCALES_API_ERROR(X) X(UnableToRemoveScales, "Unable to remove scales")
TOVRIN_ERROR_KIND(RemoveScalesApiError, TOVRIN_REMOVE_SCALES_API_ERROR)

void register_mutation(graphql::SchemaBuilder& builder);

}  // namespace tovrin::server::schema
