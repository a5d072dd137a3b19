/*
 * Runs the host and port checks over accepted and refused inputs picked at the edges of each rule,
 * printing the input that fails.
 */
#include "quillon/market/settings/SiteAddress.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SiteAddress, HostsAreNamesOrWholeIpv4Addresses) {
  struct Case {
    std::string host;
    bool valid;
  };
  // The last rows sit at the length limits: a label of 64 letters fails and one of 63 passes,
  // while the 250 letters fit the whole-host limit but are too long for a single label.
  const Case cases[] = {
      {"127.0.0.1", true},
      {"hq1.example.com", true},
      {"localhost", true},
      {"a-b.c", true},
      {"", false},
      {"256.1.1.1", false},
      {"1.2.3", false},
      {"1.2.3.4.5", false},
      {"1..2.3", false},
      {"-bad.com", false},
      {"bad-.com", false},
      {"host name", false},
      {"host;rm -rf", false},
      {"host:8001", false},
      {"行情.com", false},
      {"example.com.", false},
      {std::string(64, 'a') + ".com", false},
      {std::string(63, 'a') + ".com", true},
      {std::string(250, 'a'), false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsValidSiteHost(c.host), c.valid) << c.host;
}

TEST(SiteAddress, PortsRunFromOneTo65535) {
  for (int port : {0, -1, 65536}) EXPECT_FALSE(IsValidSitePort(port)) << port;
  for (int port : {1, 8001, 65535}) EXPECT_TRUE(IsValidSitePort(port)) << port;
}

}  // namespace
