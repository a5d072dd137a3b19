/*
 * Supplies a factory that returns null, so callers must test its result.
 */
#include "client/login/MessagingClient.h"

std::unique_ptr<CMessagingClient> CreateMessagingClient() { return nullptr; }
