#pragma once
// Shared test helpers: a scratch folder per test, paths to fixtures, whole files, the decimal
// separator and binary fields.

#include <cstddef>
#include <cstdint>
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

// Sets the decimal separator for the life of the object and restores the one before, so tests
// depend neither on the machine's locale nor on each other.
class DecimalSeparatorScope {
public:
    explicit DecimalSeparatorScope(char separator);
    ~DecimalSeparatorScope();
    DecimalSeparatorScope(const DecimalSeparatorScope&) = delete;
    DecimalSeparatorScope& operator=(const DecimalSeparatorScope&) = delete;

private:
    char previous_;
};

// Little-endian fields of binary files (zip headers): size bytes read at offset, or four written.
uint32_t ReadLittleEndian(const std::string& bytes, size_t offset, size_t size);
void PatchLittleEndian32(std::string& bytes, size_t offset, uint32_t value);

} // namespace kelvane::testing
