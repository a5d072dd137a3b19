// Helpers shared by the test executables.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace hollis::test {

// The fresh folder this test process runs in. HOLLIS_PROGRAM_DIR points at
// its "program" subfolder and HOLLIS_REGISTRY at "registry.sqlite" inside
// it, so no test sees another's files or settings.
const std::string& ProcessTempDir();

// Makes a new empty folder under ProcessTempDir() and returns its path.
std::string MakeTempDir(const std::string& prefix = "t");

// Writes `bytes` as the whole file at `path`, creating missing folders
// above it; a write that fails fails the test.
void WriteFile(const std::string& path, const std::string& bytes);

// The whole file at `path`; empty when it cannot be read.
std::string ReadFile(const std::string& path);

// The names in a folder, sorted.
std::vector<std::string> FolderEntries(const std::string& folder);

// Set by the Qt variant of the test main: builds the application object
// that Qt tests need before any widget or socket exists.
using AppFactory = std::function<std::shared_ptr<void>(int& argc, char** argv)>;
void SetAppFactory(AppFactory factory);

}  // namespace hollis::test
