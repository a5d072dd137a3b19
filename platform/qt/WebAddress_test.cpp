/*
 * Checks which addresses count as web addresses and that an opener is called for those alone.
 */
#include "platform/qt/WebAddress.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The scheme in capitals passes because QUrl stores schemes in lower case. A bare host name fails
// because, without a scheme, it parses as a relative path.
TEST(WebAddress, OnlyHttpAndHttpsWithAHostAreWebAddresses) {
  struct Case {
    const char* address;
    bool web;
  } cases[] = {
      {"http://www.example.com/", true},   {"HTTPS://Example.com:8443/a?b=c", true},
      {"http://127.0.0.1:8080/", true},    {"javascript:alert(1)", false},
      {"file:///etc/passwd", false},       {"file://host/share/x.htm", false},
      {"http:///no-host", false},          {"www.example.com", false},
      {"ftp://example.com/", false},       {"mailto:a@example.com", false},
      {"", false},                         {"app:refresh", false},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::IsWebAddress(c.address), c.web) << c.address;
}

TEST(WebAddress, OpenerSeesOnlyWebAddresses) {
  std::vector<std::string> opened;
  const auto opener = [&](const std::string& address) {
    opened.push_back(address);
    return true;
  };
  EXPECT_TRUE(platform::OpenWebAddress("https://example.com/a?b=c", opener));
  EXPECT_FALSE(platform::OpenWebAddress("file:///etc/passwd", opener));
  // An empty function gives false even for a good address; calling it would throw.
  EXPECT_FALSE(platform::OpenWebAddress("http://example.com/", nullptr));
  // The single entry proves that the file address never reached the opener.
  EXPECT_EQ(opened, std::vector<std::string>{"https://example.com/a?b=c"});
}

}  // namespace
