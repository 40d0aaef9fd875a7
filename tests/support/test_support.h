#pragma once
// Shared test helpers: a scratch folder per test and paths to fixtures.

#include <filesystem>
#include <string>

namespace kelvane::testing {

// A fresh empty folder, removed when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// tests/fixtures/<name>
std::filesystem::path FixturePath(const std::string& name);
// data/<name> (the demo game)
std::filesystem::path DataPath(const std::string& name);

void WriteFile(const std::filesystem::path& path, const std::string& bytes);
std::string ReadFile(const std::filesystem::path& path);

}  // namespace kelvane::testing
