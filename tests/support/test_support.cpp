/*
 * Implements the shared test helpers: scratch folders, fixture and data paths that the environment
 * can redirect, whole-file reads and writes, a scoped decimal separator and little-endian field
 * access.
 */
#include "support/test_support.h"

#include "common/numbers.h"

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace kelvane::testing {

TempDir::TempDir()
{
    std::random_device device;
    // Random names under the system temp folder; create_directory returns false when the name
    // already exists, so a collision just tries again, and 100 misses throw.
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate =
            std::filesystem::temp_directory_path() / ("kelvane-test-" + std::to_string(device()));
        if (std::filesystem::create_directory(candidate)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir()
{
    // The error_code overload keeps the destructor from throwing when removal fails.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

static std::filesystem::path FromEnvironment(const char* variable, const char* fallback)
{
    const char* value = std::getenv(variable);
    // A set environment variable overrides the folder compiled in as the fallback.
    return value ? std::filesystem::path(value) : std::filesystem::path(fallback);
}

std::filesystem::path FixturePath(const std::string& name)
{
    return FromEnvironment("KELVANE_FIXTURES", KELVANE_FIXTURES_DIR) / name;
}

std::filesystem::path DataPath(const std::string& name)
{
    return FromEnvironment("KELVANE_DATA", KELVANE_DATA_DIR) / name;
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

DecimalSeparatorScope::DecimalSeparatorScope(char separator) : previous_(DecimalSeparator())
{
    SetDecimalSeparator(separator);
}

DecimalSeparatorScope::~DecimalSeparatorScope()
{
    SetDecimalSeparator(previous_);
}

uint32_t ReadLittleEndian(const std::string& bytes, size_t offset, size_t size)
{
    uint32_t value = 0;
    for (size_t i = 0; i < size; ++i)
        value |= static_cast<uint32_t>(static_cast<unsigned char>(bytes.at(offset + i))) << (8 * i);
    return value;
}

void PatchLittleEndian32(std::string& bytes, size_t offset, uint32_t value)
{
    // Inverse of ReadLittleEndian: 0x01020304 is written as 04 03 02 01.
    for (size_t i = 0; i < 4; ++i)
        bytes.at(offset + i) = static_cast<char>((value >> (8 * i)) & 0xFF);
}

} // namespace kelvane::testing
