// keytool --out DIR --password P [--name NAME]: makes a test authority, a
// gateway key pair with its certificate and a client key container, and
// writes the gateway's files (for jysim) and the sealed container (for the
// logins) into DIR. The password comes from the command line only.
#include <cstdio>
#include <cstring>
#include <string>

#include "sim/JySim.h"

int main(int argc, char** argv) {
  std::string out;
  std::string password;
  std::string name = "TEST-CLIENT-0001";
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--out") == 0) {
      out = argv[i + 1];
    } else if (std::strcmp(argv[i], "--password") == 0) {
      password = argv[i + 1];
    } else if (std::strcmp(argv[i], "--name") == 0) {
      name = argv[i + 1];
    } else {
      out.clear();
      break;
    }
  }
  if (out.empty() || password.empty() || argc % 2 == 0) {
    std::fprintf(stderr, "usage: keytool --out DIR --password P [--name NAME]\n");
    return 2;
  }
  jysim::TestKeys keys;
  if (jysim::MakeTestKeys(name, keys) != 0) {
    std::fprintf(stderr, "keytool: keys could not be made\n");
    return 1;
  }
  if (!jysim::WriteKeyFiles(out, keys, password)) {
    std::fprintf(stderr, "keytool: files could not be written to %s\n", out.c_str());
    return 1;
  }
  return 0;
}
