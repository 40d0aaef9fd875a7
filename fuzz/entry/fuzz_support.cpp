/*
 * Shared plumbing for the fuzz entry points: deciding whether an input is raw zip bytes or a
 * bundle of named text entries, a per-process scratch folder that inputs are written into and read
 * back from, and packing bundle entries into an encrypted archive through the game's writer.
 * ParseBundle feeds WriteEncryptedZip, and WriteArchiveInput chooses between that path and the raw
 * bytes by the "PK" test of IsZipBytes. The fatal-error handler, the demo folder lookup with its
 * hard-link-or-copy placement, and PropertyFailed's abort are what every entry point uses to set
 * up the game and stop on a broken property.
 */
#include "fuzz_support.h"

#include "common/archive.h"
#include "common/fatal_error.h"
#include "common/utf8.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <unistd.h>

namespace kelvane::fuzz {

namespace fs = std::filesystem;

bool IsZipBytes(std::string_view data)
{
    // Only the two-byte prefix is tested; any other input, even a damaged zip without it, is read
    // as a bundle.
    return data.starts_with("PK");
}

std::vector<BundleEntry> ParseBundle(std::string_view data)
{
    std::vector<BundleEntry> entries;
    size_t pos = 0;
    while (pos < data.size()) {
        // Splits on LF and strips one trailing CR, so LF and CR LF inputs parse alike; a last line
        // without LF still counts.
        size_t end = data.find('\n', pos);
        if (end == std::string_view::npos)
            end = data.size();
        std::string_view line = data.substr(pos, end - pos);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        // end may equal data.size(); pos then passes the size and the loop ends.
        pos = end + 1;
        if (line.starts_with("@@")) {
            // Zip entry names end at a NUL, as C strings do.
            std::string_view name = line.substr(2);
            name = name.substr(0, name.find('\0'));
            entries.push_back({std::string(name), {}});
            continue;
        }
        // Lines before the first "@@" line belong to no entry and are dropped.
        if (entries.empty())
            continue;
        // Every content line, the last one included, gets CR LF: "@@a\nx\ny" gives entry "a"
        // holding "x\r\ny\r\n". An "@@" line repeating an earlier name starts a second entry
        // rather than extending the first.
        entries.back().bytes.append(line).append("\r\n");
    }
    return entries;
}

const fs::path& ScratchFolder()
{
    // A function-local static, so the folder is made and cleared once, on the first call. The pid
    // in its name keeps parallel fuzz processes apart, and remove_all first clears whatever an
    // earlier process with the same pid left behind.
    static const fs::path folder = [] {
        std::error_code ignored;
        const fs::path base =
            fs::is_directory("/dev/shm", ignored) ? fs::path("/dev/shm") : fs::temp_directory_path();
        fs::path path = base / ("kelvane-fuzz-" + std::to_string(::getpid()));
        fs::remove_all(path, ignored);
        // This is the throwing overload: if the folder cannot be made, the first call fails with
        // an exception.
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
    // Errors making the parent folder are ignored here; they surface as a failed stream and the
    // exception below.
    fs::create_directories(path.parent_path(), ignored);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // A missing or unreadable file reads as an empty string rather than an error.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

namespace {

// libzip takes a name flagged as UTF-8 only when it is valid UTF-8 without control characters
// other than tab, carriage return and line feed.
bool IsStorableName(std::string_view name)
{
    for (size_t pos = 0; pos < name.size();) {
        const utf8::Decoded decoded = utf8::DecodeAt(name, pos);
        if (!decoded.valid)
            return false;
        const char32_t c = decoded.codePoint;
        // Any control character below 0x20 except tab, CR and LF is refused; a NUL cannot arrive
        // from ParseBundle, which cuts names at it.
        if (c < 0x20 && c != '\t' && c != '\r' && c != '\n')
            return false;
        pos += decoded.length;
    }
    // An empty name never enters the loop and is refused here.
    return !name.empty();
}

} // namespace

void WriteEncryptedZip(const fs::path& path, const std::vector<BundleEntry>& entries)
{
    std::error_code ignored;
    fs::create_directories(path.parent_path(), ignored);
    std::vector<ArchiveEntry> named;
    for (const BundleEntry& entry : entries) {
        // A zip tool refuses an entry it cannot name; the bundle's others are still packed.
        if (IsStorableName(entry.name))
            named.push_back(entry);
    }
    // libzip writes nothing for an archive without entries: the file is then empty.
    if (named.empty()) {
        // Writes an empty file rather than none, so the path exists either way.
        WriteBytes(path, "");
        return;
    }
    // The writer returns a message on failure and nothing on success.
    if (const std::optional<std::string> problem =
            WriteArchiveEntries(path.string(), std::move(named), OtherEntries::Drop))
        throw std::runtime_error("cannot write the archive: " + *problem);
}

void WriteArchiveInput(const fs::path& path, std::string_view data)
{
    if (IsZipBytes(data))
        WriteBytes(path, data);
    else
        WriteEncryptedZip(path, ParseBundle(data));
}

void InstallFatalErrorHandler()
{
    // The handler throws instead of returning, so a fatal error unwinds to the entry point's catch
    // of FatalError, carrying its text.
    SetFatalErrorHandler([](const std::string& text) { throw FatalError(text); });
}

fs::path DemoDataFolder()
{
    // The environment variable, when set, takes precedence over the folder fixed at build time.
    if (const char* fromEnvironment = std::getenv("KELVANE_DATA_DIR"))
        return fromEnvironment;
    return KELVANE_FUZZ_DATA_DIR;
}

void PlaceDemoFiles(const fs::path& from, const fs::path& to)
{
    std::error_code failed;
    // Hard links cannot cross file systems, and the scratch folder may sit in /dev/shm while the
    // data is on disk; in that case this fails and a copy is made instead.
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::create_hard_links, failed);
    if (!failed)
        return;
    std::error_code ignored;
    // Clears whatever the failed linking left before copying; errors from the copy itself are
    // ignored.
    fs::remove_all(to, ignored);
    fs::copy(from, to, fs::copy_options::recursive, ignored);
}

void PropertyFailed(const std::string& what)
{
    std::fprintf(stderr, "property failed: %s\n", what.c_str());
    // abort ends the process at once, so the fuzzer records the input as a crash; static
    // destructors, including the scratch folder's remover, do not run.
    std::abort();
}

} // namespace kelvane::fuzz
