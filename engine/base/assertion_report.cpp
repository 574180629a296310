/*
 * Passes the message through "%s" so that percent signs in it are printed as they are.
 */
#include "engine/base/assertion_report.h"

#include "engine/base/log.h"

namespace engine {

void reportAssertion(const char* message) { logAt(LogLevel::Error, "assert", "%s", message); }

}  // namespace engine
