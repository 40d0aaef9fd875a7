#include "fuzz_support.h"

#include "common/archive.h"
#include "common/fatal_error.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>
#include <unistd.h>
#include <zip.h>

namespace kelvane::fuzz {

namespace fs = std::filesystem;

bool IsZipBytes(std::string_view data)
{
    return data.starts_with("PK");
}

std::vector<BundleEntry> ParseBundle(std::string_view data)
{
    std::vector<BundleEntry> entries;
    size_t pos = 0;
    while (pos < data.size()) {
        size_t end = data.find('\n', pos);
        if (end == std::string_view::npos)
            end = data.size();
        std::string_view line = data.substr(pos, end - pos);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        pos = end + 1;
        if (line.starts_with("@@")) {
            // Zip entry names end at a NUL, as C strings do.
            std::string_view name = line.substr(2);
            name = name.substr(0, name.find('\0'));
            entries.push_back({std::string(name), {}});
            continue;
        }
        if (entries.empty())
            continue;
        entries.back().bytes.append(line).append("\r\n");
    }
    return entries;
}

const fs::path& ScratchFolder()
{
    static const fs::path folder = [] {
        std::error_code ignored;
        const fs::path base =
            fs::is_directory("/dev/shm", ignored) ? fs::path("/dev/shm") : fs::temp_directory_path();
        fs::path path = base / ("kelvane-fuzz-" + std::to_string(::getpid()));
        fs::remove_all(path, ignored);
        fs::create_directories(path);
        // The folder goes with the process; a crash leaves it for the next run's clean-up.
        static const struct Remover {
            fs::path path;
            ~Remover()
            {
                std::error_code ignoredError;
                fs::remove_all(path, ignoredError);
            }
        } remover{path};
        return path;
    }();
    return folder;
}

void WriteBytes(const fs::path& path, std::string_view bytes)
{
    std::error_code ignored;
    fs::create_directories(path.parent_path(), ignored);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteEncryptedZip(const fs::path& path, const std::vector<BundleEntry>& entries)
{
    std::error_code ignored;
    fs::remove(path, ignored);
    fs::create_directories(path.parent_path(), ignored);
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        throw std::runtime_error("zip_open failed");
    for (size_t i = 0; i < entries.size(); ++i) {
        const BundleEntry& entry = entries[i];
        // A name given twice: the last one counts, as when a zip tool adds it again. (libzip
        // leaks the password of an encrypted entry that it overwrites, so none is overwritten.)
        const auto later = std::find_if(entries.begin() + static_cast<std::ptrdiff_t>(i) + 1, entries.end(),
                                        [&](const BundleEntry& other) { return other.name == entry.name; });
        if (later != entries.end())
            continue;
        zip_source_t* source = zip_source_buffer(archive, entry.bytes.data(), entry.bytes.size(), 0);
        const zip_int64_t index =
            source ? zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8)
                   : -1;
        if (index < 0) {
            // Names libzip refuses (empty ones) are left out, as a zip tool would refuse them.
            zip_source_free(source);
            continue;
        }
        zip_file_set_encryption(archive, static_cast<zip_uint64_t>(index), ZIP_EM_TRAD_PKWARE,
                                ArchivePassword().c_str());
    }
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        throw std::runtime_error("zip_close failed");
    }
}

void WriteArchiveInput(const fs::path& path, std::string_view data)
{
    if (IsZipBytes(data)) {
        WriteBytes(path, data);
        return;
    }
    const std::vector<BundleEntry> entries = ParseBundle(data);
    if (entries.empty()) {
        // libzip writes nothing for an archive without entries: the file is then empty.
        WriteBytes(path, "");
        return;
    }
    WriteEncryptedZip(path, entries);
}

void InstallFatalErrorHandler()
{
    SetFatalErrorHandler([](const std::string& text) { throw FatalError(text); });
}

fs::path DemoDataFolder()
{
    if (const char* fromEnvironment = std::getenv("KELVANE_DATA_DIR"))
        return fromEnvironment;
    return KELVANE_FUZZ_DATA_DIR;
}

void PropertyFailed(const std::string& what)
{
    std::fprintf(stderr, "property failed: %s\n", what.c_str());
    std::abort();
}

} // namespace kelvane::fuzz
