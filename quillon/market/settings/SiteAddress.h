// The checks an address of the site and proxy lists passes before it is
// stored: a host name or dotted IPv4 address, and a TCP port.
#pragma once

#include <string_view>

// A host name (labels of letters, digits and '-', none longer than 63
// characters nor starting or ending with '-', 253 characters at most) or a
// dotted IPv4 address whose four parts are 0 to 255.
bool IsValidSiteHost(std::string_view host);

// 1 to 65535: port 0 cannot be connected to.
constexpr bool IsValidSitePort(int port) { return port >= 1 && port <= 65535; }
