// The inspector's two forms of output: a report for people (tables) and the same facts
// as JSON for scripts. Pure; the caller prints.
#pragma once

#include <optional>
#include <string>
#include <json/value.h>

#include "client_state.h"
#include "store_check.h"

namespace inspect {

std::string reportText(const ClientState& client, const std::optional<StoreCheck>& check);
Json::Value reportJson(const ClientState& client, const std::optional<StoreCheck>& check);

}  // namespace inspect
