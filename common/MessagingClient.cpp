#include "common/MessagingClient.h"

std::unique_ptr<CMessagingClient> CreateMessagingClient() { return nullptr; }
