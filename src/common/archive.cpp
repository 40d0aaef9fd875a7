#include "common/archive.h"

#include "common/files.h"
#include "common/strings.h"
#include "common/text_encoding.h"
#include "common/write_steps.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <system_error>
#include <unistd.h>
#include <unordered_map>
#include <vector>
#include <zip.h>

namespace kelvane {

namespace {

namespace fs = std::filesystem;

// Entries are small INI texts. A declared size beyond this is damage or a hostile archive, and
// is refused before anything is allocated for it.
constexpr zip_uint64_t kMaxEntrySize = 64u * 1024u * 1024u;
// Each line costs far more in memory than its bytes; a few kilobytes of compressed newlines
// would otherwise become gigabytes of empty lines.
constexpr size_t kMaxEntryLines = 1024u * 1024u;

constexpr const char* kDefaultPassword = "7B3D19C5E2A84F60";

std::string& PasswordSetting()
{
    static std::string password = kDefaultPassword;
    return password;
}

// The archive component is not re-entrant; a call made while another one runs is refused.
std::atomic<bool> componentBusy{false};

class BusyGuard {
public:
    BusyGuard() : acquired_(!componentBusy.exchange(true)) {}
    ~BusyGuard()
    {
        if (acquired_)
            componentBusy.store(false);
    }
    BusyGuard(const BusyGuard&) = delete;
    BusyGuard& operator=(const BusyGuard&) = delete;

    bool acquired() const { return acquired_; }

private:
    bool acquired_;
};

struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using ArchiveHandle = std::unique_ptr<zip_t, ArchiveCloser>;

struct EntryCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using EntryHandle = std::unique_ptr<zip_file_t, EntryCloser>;

void SetError(std::string* error, std::string text)
{
    if (error)
        *error = std::move(text);
}

std::string ZipErrorText(int code)
{
    zip_error_t zipError;
    zip_error_init_with_code(&zipError, code);
    std::string text = zip_error_strerror(&zipError);
    zip_error_fini(&zipError);
    return text;
}

std::string ZipErrorText(zip_t* archive)
{
    return zip_error_strerror(zip_get_error(archive));
}

// Callers pass the data's own paths ("sav\tmp\main") as well as native ones. A path that
// exists as written is taken as it is; otherwise backslashes are read as separators.
fs::path FilePath(std::string_view name)
{
    fs::path asWritten{std::string(name)};
    std::error_code ignored;
    if (name.find('\\') == std::string_view::npos || fs::exists(asWritten, ignored))
        return asWritten;
    std::string converted(name);
    std::replace(converted.begin(), converted.end(), '\\', '/');
    return fs::path(converted);
}

std::string_view BareName(std::string_view path)
{
    const size_t separator = path.find_last_of("/\\");
    return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

std::string WithSlashes(std::string_view name)
{
    std::string converted(name);
    std::replace(converted.begin(), converted.end(), '\\', '/');
    return converted;
}

// The names of an open archive's entries, for finding many entries without a walk through the
// directory for each one: the first entry of each name with slashes, and of each such name
// ignoring case.
struct EntryNames {
    std::unordered_map<std::string, zip_uint64_t> withSlashes;
    std::unordered_map<std::string, zip_uint64_t> folded;

    explicit EntryNames(zip_t* archive)
    {
        const zip_int64_t count = zip_get_num_entries(archive, 0);
        for (zip_int64_t index = 0; index < count; ++index) {
            const char* name = zip_get_name(archive, static_cast<zip_uint64_t>(index), 0);
            if (!name)
                continue;
            const std::string candidate = WithSlashes(name);
            folded.emplace(FoldCase(candidate), static_cast<zip_uint64_t>(index));
            withSlashes.emplace(candidate, static_cast<zip_uint64_t>(index));
        }
    }
};

// Exact name first, then with either separator, then ignoring case: level archives are packed
// by outside zip tools that store "A0/o3/OC.act" where the data asks for "A0\o3\OC.act".
std::optional<zip_uint64_t> LocateEntry(zip_t* archive, std::string_view entryName, const EntryNames* names)
{
    const std::string exact(entryName);
    const zip_int64_t found = zip_name_locate(archive, exact.c_str(), 0);
    if (found >= 0)
        return static_cast<zip_uint64_t>(found);

    const std::string wanted = WithSlashes(entryName);
    if (names) {
        if (const auto same = names->withSlashes.find(wanted); same != names->withSlashes.end())
            return same->second;
        if (const auto alike = names->folded.find(FoldCase(wanted)); alike != names->folded.end())
            return alike->second;
        return std::nullopt;
    }
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    std::optional<zip_uint64_t> ignoringCase;
    for (zip_int64_t index = 0; index < count; ++index) {
        const char* name = zip_get_name(archive, static_cast<zip_uint64_t>(index), 0);
        if (!name)
            continue;
        const std::string candidate = WithSlashes(name);
        if (candidate == wanted)
            return static_cast<zip_uint64_t>(index);
        if (!ignoringCase && EqualsIgnoreCase(candidate, wanted))
            ignoringCase = static_cast<zip_uint64_t>(index);
    }
    return ignoringCase;
}

enum class ReadStage { Done, Archive, Entry };

struct ReadResult {
    ReadStage failedAt = ReadStage::Done;
    std::string reason;
};

ReadResult Fail(ReadStage stage, std::string reason)
{
    return {stage, std::move(reason)};
}

// Opens the archive for reading entries.
ReadResult OpenForReading(std::string_view archiveName, ArchiveHandle& archive)
{
    const fs::path path = FilePath(archiveName);
    std::error_code status;
    if (!fs::exists(path, status))
        return Fail(ReadStage::Archive, "the archive " + Quoted(archiveName) + " does not exist");
    if (const std::string problem = DataFileProblem(path); !problem.empty())
        return Fail(ReadStage::Archive, "the archive " + Quoted(archiveName) + " cannot be read: " + problem);

    int openError = 0;
    archive.reset(zip_open(path.c_str(), ZIP_RDONLY, &openError));
    if (!archive)
        return Fail(ReadStage::Archive, "the archive " + Quoted(archiveName) +
                                            " is damaged or not a zip file (" + ZipErrorText(openError) +
                                            ")");
    if (zip_get_num_entries(archive.get(), 0) <= 0) {
        archive.reset();
        return Fail(ReadStage::Archive, "the archive " + Quoted(archiveName) + " holds no entries");
    }
    return {};
}

// Finds the entry of an open archive and opens it for reading: its handle, its declared size and
// how messages name it.
struct OpenedEntry {
    EntryHandle handle;
    zip_uint64_t size = 0;
    std::string where;
};

ReadResult OpenEntry(zip_t* archive, const EntryNames* names, std::string_view archiveName,
                     std::string_view entryName, zip_uint64_t maxSize, const std::string& password,
                     OpenedEntry& opened)
{
    const std::string where = "the entry " + Quoted(entryName) + " of the archive " + Quoted(archiveName);
    const std::optional<zip_uint64_t> index = LocateEntry(archive, entryName, names);
    if (!index)
        return Fail(ReadStage::Entry,
                    "the archive " + Quoted(archiveName) + " has no entry " + Quoted(entryName));

    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive, *index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
        return Fail(ReadStage::Entry, where + " is damaged (" + ZipErrorText(archive) + ")");
    if (stat.size > maxSize)
        return Fail(ReadStage::Entry, where + " declares " + std::to_string(stat.size) +
                                          " bytes, more than an entry may hold; the archive is damaged");

    EntryHandle entry(zip_fopen_index_encrypted(archive, *index, 0, password.c_str()));
    if (!entry) {
        const int code = zip_error_code_zip(zip_get_error(archive));
        if (code == ZIP_ER_WRONGPASSWD || code == ZIP_ER_NOPASSWD)
            return Fail(ReadStage::Entry, where + " cannot be decrypted: wrong password");
        if (code == ZIP_ER_ENCRNOTSUPP || code == ZIP_ER_COMPNOTSUPP)
            return Fail(ReadStage::Entry, where + " uses an unsupported encryption or compression method");
        return Fail(ReadStage::Entry, where + " is damaged (" + ZipErrorText(code) + ")");
    }
    opened = OpenedEntry{std::move(entry), stat.size, where};
    return {};
}

// A read that failed part way: the data does not inflate or fails its checksum (a wrong password
// that passed the one-byte check shows up here too, as garbage).
ReadResult DamagedOnRead(const OpenedEntry& entry)
{
    return Fail(ReadStage::Entry, entry.where + " is damaged or the password is wrong (" +
                                      zip_error_strerror(zip_file_get_error(entry.handle.get())) + ")");
}

// Extracts the entry of an open archive and decodes it. Nothing touches List unless the whole
// entry was read and checked.
ReadResult ReadOpenEntry(zip_t* archive, const EntryNames* names, std::string_view archiveName,
                         std::string_view entryName, const std::string& password, StringList& list)
{
    OpenedEntry opened;
    if (ReadResult result =
            OpenEntry(archive, names, archiveName, entryName, kMaxEntrySize, password, opened);
        result.failedAt != ReadStage::Done)
        return result;
    const std::string& where = opened.where;
    EntryHandle& entry = opened.handle;

    // One byte of room beyond the declared size shows an entry that holds more than it declares.
    std::string bytes(static_cast<size_t>(opened.size) + 1, '\0');
    size_t filled = 0;
    for (;;) {
        const zip_int64_t got = zip_fread(entry.get(), bytes.data() + filled, bytes.size() - filled);
        if (got < 0)
            return DamagedOnRead(opened);
        if (got == 0)
            break;
        filled += static_cast<size_t>(got);
        if (filled == bytes.size())
            return Fail(ReadStage::Entry,
                        where + " holds more data than it declares; the archive is damaged");
    }
    if (filled != opened.size)
        return Fail(ReadStage::Entry, where + " holds less data than it declares; the archive is damaged");
    bytes.resize(filled);

    const std::string text = DecodeText(bytes);
    // A CR LF pair counts twice, so the bound allows that many lines in every convention.
    const size_t breaks = static_cast<size_t>(std::count(text.begin(), text.end(), '\n') +
                                              std::count(text.begin(), text.end(), '\r'));
    if (breaks > 2 * kMaxEntryLines)
        return Fail(ReadStage::Entry, where + " holds more than " + std::to_string(kMaxEntryLines) +
                                          " lines, more than an entry may hold; the archive is damaged");
    list = SplitLines(text);
    return {};
}

// Opens the archive, extracts the entry and decodes it.
ReadResult ReadEntry(std::string_view archiveName, std::string_view entryName, const std::string& password,
                     StringList& list)
{
    ArchiveHandle archive;
    if (ReadResult opened = OpenForReading(archiveName, archive); opened.failedAt != ReadStage::Done)
        return opened;
    return ReadOpenEntry(archive.get(), nullptr, archiveName, entryName, password, list);
}

bool ReadWholeFile(const fs::path& path, std::string& bytes)
{
    std::string ignored;
    return ReadDataFile(path, bytes, ignored);
}

bool SyncFile(const fs::path& path)
{
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    const bool synced = ::fsync(descriptor) == 0;
    ::close(descriptor);
    return synced;
}

// A name beside the target that nothing else uses: the new archive is built there and renamed
// over the target only once it is complete.
fs::path TemporaryPathBeside(const fs::path& target)
{
    static unsigned counter = 0;
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    for (;;) {
        fs::path candidate = folder / ("." + target.filename().string() + ".new-" +
                                       std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::error_code ignored;
        // A link of that name counts as taken: copying the old archive there would follow it.
        if (!fs::exists(fs::symlink_status(candidate, ignored)))
            return candidate;
    }
}

// Removes every entry whose name equals name ignoring case, so the archive never holds two
// entries that the reader could confuse.
bool DeleteSameNamed(zip_t* archive, std::string_view name)
{
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t index = 0; index < count; ++index) {
        const char* existing = zip_get_name(archive, static_cast<zip_uint64_t>(index), 0);
        if (existing && EqualsIgnoreCase(existing, name) &&
            zip_delete(archive, static_cast<zip_uint64_t>(index)) != 0)
            return false;
    }
    return true;
}

bool WriteArchive(const fs::path& target, const fs::path& temporary, bool keepEntries,
                  const std::vector<ArchiveEntry>& files, std::string_view archiveName,
                  const std::string& password, std::string* error)
{
    int openError = 0;
    ArchiveHandle archive(zip_open(temporary.c_str(), keepEntries ? 0 : ZIP_CREATE | ZIP_EXCL, &openError));
    if (!archive) {
        SetError(error, keepEntries ? "the archive " + Quoted(archiveName) +
                                          " is damaged or not a zip file; it was left as it is (" +
                                          ZipErrorText(openError) + ")"
                                    : "cannot create the archive " + Quoted(archiveName) + " (" +
                                          ZipErrorText(openError) + ")");
        return false;
    }

    for (const ArchiveEntry& file : files) {
        const auto fail = [&](const std::string& what) {
            SetError(error, "cannot add " + Quoted(file.name) + " to the archive " + Quoted(archiveName) +
                                ": " + what);
            return false;
        };
        if (!PassWriteStep(WriteStep::ArchiveEntry, file.name))
            return fail("the entry cannot be written");
        if (!DeleteSameNamed(archive.get(), file.name))
            return fail(ZipErrorText(archive.get()));
        // The buffers live in files until zip_close has written them.
        zip_source_t* source = zip_source_buffer(archive.get(), file.bytes.data(), file.bytes.size(), 0);
        if (!source)
            return fail(ZipErrorText(archive.get()));
        const zip_int64_t index =
            zip_file_add(archive.get(), file.name.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(source);
            return fail(ZipErrorText(archive.get()));
        }
        if (zip_file_set_encryption(archive.get(), static_cast<zip_uint64_t>(index), ZIP_EM_TRAD_PKWARE,
                                    password.c_str()) != 0)
            return fail(ZipErrorText(archive.get()));
    }

    if (!PassWriteStep(WriteStep::ArchiveWrite, temporary.string())) {
        SetError(error, "cannot write the archive " + Quoted(archiveName));
        return false;
    }
    // Lets the write stop part-way, as a full disk or a crash would. libzip ignores the answer
    // at the very start and end of writing, so a stop asked for there fails the write as well.
    struct Writing {
        std::string path;
        bool stopped = false;
    } writing{temporary.string()};
    zip_register_cancel_callback_with_state(
        archive.get(),
        [](zip_t*, void* state) {
            auto& progress = *static_cast<Writing*>(state);
            if (!progress.stopped && !PassWriteStep(WriteStep::ArchiveWriting, progress.path))
                progress.stopped = true;
            return progress.stopped ? 1 : 0;
        },
        nullptr, &writing);
    if (zip_close(archive.get()) != 0) {
        SetError(error,
                 "cannot write the archive " + Quoted(archiveName) + ": " + ZipErrorText(archive.get()));
        return false;
    }
    archive.release();
    if (writing.stopped) {
        SetError(error, "cannot write the archive " + Quoted(archiveName) + ": the write was stopped");
        return false;
    }

    if (!SyncFile(temporary)) {
        SetError(error, "cannot write the archive " + Quoted(archiveName) + ": " + std::strerror(errno));
        return false;
    }
    std::error_code renameError;
    if (!PassWriteStep(WriteStep::ArchiveRename, target.string()))
        renameError = std::make_error_code(std::errc::io_error);
    else
        fs::rename(temporary, target, renameError);
    if (renameError) {
        SetError(error, "cannot replace the archive " + Quoted(archiveName) + ": " + renameError.message());
        return false;
    }
    // The rename itself must reach the disk for the new archive to survive a power cut.
    SyncFile(target.has_parent_path() ? target.parent_path() : fs::path("."));
    PassWriteStep(WriteStep::ArchiveReplaced, target.string());
    return true;
}

// Writes the archive anew beside the old one (keeping its other entries when asked) and renames
// it over the old one, so a failure at any point leaves the old archive as it was.
bool ReplaceArchive(std::string_view ArchiveName, const std::vector<ArchiveEntry>& files, OtherEntries others,
                    const std::string& password, std::string* error)
{
    const fs::path target = FilePath(ArchiveName);
    std::error_code status;
    const bool targetExists = fs::exists(target, status);
    if (targetExists && !fs::is_regular_file(target, status)) {
        SetError(error, "the archive " + Quoted(ArchiveName) + " is not a file");
        return false;
    }
    // An empty file holds nothing to keep; it is replaced by a new archive like a missing one.
    const bool keepEntries =
        others == OtherEntries::Keep && targetExists && fs::file_size(target, status) > 0;

    const fs::path temporary = TemporaryPathBeside(target);
    if (!PassWriteStep(WriteStep::ArchiveTemporary, temporary.string())) {
        SetError(error, "cannot write beside the archive " + Quoted(ArchiveName));
        return false;
    }
    if (keepEntries) {
        std::error_code copyError;
        fs::copy_file(target, temporary, copyError);
        if (copyError) {
            SetError(error,
                     "cannot write beside the archive " + Quoted(ArchiveName) + ": " + copyError.message());
            fs::remove(temporary, copyError);
            return false;
        }
    }
    const bool written = WriteArchive(target, temporary, keepEntries, files, ArchiveName, password, error);
    if (!written) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
    }
    return written;
}

// Of entries named alike ignoring case only the last is kept, in its place among the others.
// Adding them all and deleting the earlier ones instead would make libzip lose the password it
// copied for each deleted encrypted entry.
std::vector<ArchiveEntry> LastOfEachName(std::vector<ArchiveEntry> entries)
{
    std::unordered_map<std::string, size_t> lastIndex;
    for (size_t i = 0; i < entries.size(); ++i)
        lastIndex[FoldCase(entries[i].name)] = i;
    std::vector<ArchiveEntry> kept;
    kept.reserve(lastIndex.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        if (lastIndex[FoldCase(entries[i].name)] == i)
            kept.push_back(std::move(entries[i]));
    }
    return kept;
}

// What every write shares once the entries are in memory; the caller holds the busy guard.
bool WriteEntries(std::string_view ArchiveName, std::vector<ArchiveEntry> entries, OtherEntries others,
                  const std::string& password, std::string* error)
{
    for (const ArchiveEntry& entry : entries) {
        if (entry.name.empty()) {
            SetError(error, "cannot add an entry without a name to the archive " + Quoted(ArchiveName));
            return false;
        }
        if (entry.bytes.size() > kMaxEntrySize) {
            SetError(error, "the entry " + Quoted(entry.name) + " is too large for the archive " +
                                Quoted(ArchiveName));
            return false;
        }
    }
    // libzip writes no archive without entries.
    if (entries.empty()) {
        if (others == OtherEntries::Keep)
            return true;
        SetError(error, "the archive " + Quoted(ArchiveName) + " would hold no entries");
        return false;
    }
    return ReplaceArchive(ArchiveName, LastOfEachName(std::move(entries)), others, password, error);
}

constexpr const char* kBusy = "the archive component is busy with another operation";

} // namespace

const std::string& DefaultArchivePassword()
{
    static const std::string password = kDefaultPassword;
    return password;
}

const std::string& ArchivePassword()
{
    return PasswordSetting();
}

void SetArchivePassword(std::string password)
{
    PasswordSetting() = password.empty() ? DefaultArchivePassword() : std::move(password);
}

namespace {

const std::string& PasswordOf(ArchiveKey key)
{
    return key == ArchiveKey::BuiltIn ? DefaultArchivePassword() : ArchivePassword();
}

} // namespace

bool ReadArchiveEntry(std::string_view ArchiveName, std::string_view EntryName, StringList& List,
                      std::string* error, ArchiveKey key)
{
    BusyGuard guard;
    if (!guard.acquired()) {
        SetError(error, kBusy);
        return false;
    }
    ReadResult result = ReadEntry(ArchiveName, EntryName, PasswordOf(key), List);
    if (result.failedAt != ReadStage::Done) {
        SetError(error, std::move(result.reason));
        return false;
    }
    return true;
}

struct ArchiveReader::Open {
    std::string name;
    ArchiveHandle archive;
    ReadResult opened;
    std::optional<EntryNames> names;
};

ArchiveReader::ArchiveReader(std::string_view ArchiveName) : open_(std::make_unique<Open>())
{
    open_->name = std::string(ArchiveName);
    open_->opened = OpenForReading(ArchiveName, open_->archive);
}

ArchiveReader::~ArchiveReader() = default;

bool ArchiveReader::Read(std::string_view EntryName, StringList& List, std::string* error)
{
    BusyGuard guard;
    if (!guard.acquired()) {
        SetError(error, kBusy);
        return false;
    }
    if (open_->opened.failedAt != ReadStage::Done) {
        SetError(error, open_->opened.reason);
        return false;
    }
    // Made on the first name that is not stored as asked.
    const zip_int64_t exact = zip_name_locate(open_->archive.get(), std::string(EntryName).c_str(), 0);
    if (exact < 0 && !open_->names)
        open_->names.emplace(open_->archive.get());
    ReadResult result = ReadOpenEntry(open_->archive.get(), open_->names ? &*open_->names : nullptr,
                                      open_->name, EntryName, ArchivePassword(), List);
    if (result.failedAt != ReadStage::Done) {
        SetError(error, std::move(result.reason));
        return false;
    }
    return true;
}

bool StreamArchiveEntry(std::string_view ArchiveName, std::string_view EntryName, const ArchiveSink& Sink,
                        std::string* error)
{
    BusyGuard guard;
    if (!guard.acquired()) {
        SetError(error, kBusy);
        return false;
    }
    ArchiveHandle archive;
    OpenedEntry opened;
    ReadResult result = OpenForReading(ArchiveName, archive);
    if (result.failedAt == ReadStage::Done)
        // Nothing is held in memory, so no size is too large to stream.
        result = OpenEntry(archive.get(), nullptr, ArchiveName, EntryName,
                           std::numeric_limits<zip_uint64_t>::max(), ArchivePassword(), opened);
    if (result.failedAt != ReadStage::Done) {
        SetError(error, std::move(result.reason));
        return false;
    }
    std::vector<char> piece(256u * 1024u);
    zip_uint64_t total = 0;
    for (;;) {
        const zip_int64_t got = zip_fread(opened.handle.get(), piece.data(), piece.size());
        if (got < 0) {
            SetError(error, DamagedOnRead(opened).reason);
            return false;
        }
        if (got == 0)
            break;
        total += static_cast<zip_uint64_t>(got);
        if (total > opened.size) {
            SetError(error, opened.where + " holds more data than it declares; the archive is damaged");
            return false;
        }
        if (!Sink(std::string_view(piece.data(), static_cast<size_t>(got))))
            return false;
    }
    if (total != opened.size) {
        SetError(error, opened.where + " holds less data than it declares; the archive is damaged");
        return false;
    }
    return true;
}

bool LoadFromArchive(std::string_view ArchiveName, std::string_view EntryName, StringList& List)
{
    return ReadArchiveEntry(ArchiveName, EntryName, List, nullptr);
}

void LoadFromArchive(std::string_view ArchiveName, std::string_view EntryName, StringList& List,
                     const ArchiveReport& report)
{
    const ReadResult result = ReadEntry(ArchiveName, EntryName, ArchivePassword(), List);
    if (!report)
        return;
    // The program's own message stays the first line; the second says in English what exactly
    // is wrong (missing, not an archive, wrong password, damaged entry).
    std::string reason = result.reason;
    if (!reason.empty())
        reason = "\n" +
                 std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(reason[0])))) +
                 reason.substr(1) + ".";
    if (result.failedAt == ReadStage::Archive)
        report("Die Datei " + std::string(ArchiveName) + " ist nicht vorhanden oder beschädigt." + reason);
    else if (result.failedAt == ReadStage::Entry)
        report("Die Datei " + std::string(EntryName) + " konnte nicht aus dem " + "Archiv " +
               std::string(ArchiveName) + " geladen werden." + reason);
}

ArchiveEntry TextEntry(std::string name, const StringList& lines)
{
    return ArchiveEntry{std::move(name), EncodeText(JoinLines(lines))};
}

std::optional<std::string> WriteArchiveEntries(std::string_view ArchiveName,
                                               std::vector<ArchiveEntry> entries, OtherEntries others)
{
    BusyGuard guard;
    if (!guard.acquired())
        return kBusy;
    std::string error;
    if (!WriteEntries(ArchiveName, std::move(entries), others, ArchivePassword(), &error))
        return error;
    return std::nullopt;
}

bool AddToArchive(std::string_view ArchiveName, const StringList& Files, std::string* error, ArchiveKey key)
{
    BusyGuard guard;
    if (!guard.acquired()) {
        SetError(error, kBusy);
        return false;
    }

    // Every file is read before the archive is touched, so a missing file changes nothing.
    std::vector<ArchiveEntry> files;
    files.reserve(Files.size());
    for (const std::string& name : Files) {
        ArchiveEntry file{std::string(BareName(name)), {}};
        if (file.name.empty()) {
            SetError(error, "cannot add " + Quoted(name) + " to an archive: it names no file");
            return false;
        }
        const fs::path path = FilePath(name);
        std::error_code status;
        if (!fs::is_regular_file(path, status) || !ReadWholeFile(path, file.bytes)) {
            SetError(error, "cannot read the file " + Quoted(name));
            return false;
        }
        if (file.bytes.size() > kMaxEntrySize) {
            SetError(error, "the file " + Quoted(name) + " is too large for an archive entry");
            return false;
        }
        files.push_back(std::move(file));
    }
    return WriteEntries(ArchiveName, std::move(files), OtherEntries::Keep, PasswordOf(key), error);
}

bool PackFolder(std::string_view ArchiveName, const std::filesystem::path& Folder, std::string* error)
{
    BusyGuard guard;
    if (!guard.acquired()) {
        SetError(error, kBusy);
        return false;
    }
    std::error_code status;
    if (!fs::is_directory(Folder, status)) {
        SetError(error, "the folder " + Quoted(Folder.string()) + " does not exist");
        return false;
    }
    // Entries are named as the game names them, relative to the folder with backslashes, in a
    // fixed order so the same folder always packs the same way.
    std::vector<ArchiveEntry> files;
    const fs::path target = fs::absolute(FilePath(ArchiveName));
    for (auto it = fs::recursive_directory_iterator(Folder, status);
         !status && it != fs::recursive_directory_iterator(); it.increment(status)) {
        if (!it->is_regular_file() || fs::absolute(it->path()) == target)
            continue;
        std::string name = fs::relative(it->path(), Folder).string();
        std::replace(name.begin(), name.end(), '/', '\\');
        ArchiveEntry file{name, {}};
        if (!ReadWholeFile(it->path(), file.bytes) || file.bytes.size() > kMaxEntrySize) {
            SetError(error, "cannot read the file " + Quoted(it->path().string()) + " (or it is too large)");
            return false;
        }
        files.push_back(std::move(file));
    }
    if (status) {
        SetError(error, "cannot read the folder " + Quoted(Folder.string()) + ": " + status.message());
        return false;
    }
    if (files.empty()) {
        SetError(error, "the folder " + Quoted(Folder.string()) + " holds no files to pack");
        return false;
    }
    std::sort(files.begin(), files.end(),
              [](const ArchiveEntry& a, const ArchiveEntry& b) { return a.name < b.name; });
    return WriteEntries(ArchiveName, std::move(files), OtherEntries::Drop, ArchivePassword(), error);
}

bool ListArchive(std::string_view ArchiveName, StringList& names, std::string* error)
{
    BusyGuard guard;
    if (!guard.acquired()) {
        SetError(error, kBusy);
        return false;
    }
    const fs::path path = FilePath(ArchiveName);
    std::error_code status;
    if (!fs::exists(path, status)) {
        SetError(error, "the archive " + Quoted(ArchiveName) + " does not exist");
        return false;
    }
    if (const std::string problem = DataFileProblem(path); !problem.empty()) {
        SetError(error, "the archive " + Quoted(ArchiveName) + " cannot be read: " + problem);
        return false;
    }
    int openError = 0;
    ArchiveHandle archive(zip_open(path.c_str(), ZIP_RDONLY, &openError));
    if (!archive) {
        SetError(error, "the archive " + Quoted(ArchiveName) + " is damaged or not a zip file (" +
                            ZipErrorText(openError) + ")");
        return false;
    }
    StringList found;
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t index = 0; index < count; ++index) {
        const char* name = zip_get_name(archive.get(), static_cast<zip_uint64_t>(index), 0);
        if (!name) {
            SetError(error, "the archive " + Quoted(ArchiveName) + " is damaged (" +
                                ZipErrorText(archive.get()) + ")");
            return false;
        }
        found.emplace_back(name);
    }
    names = std::move(found);
    return true;
}

} // namespace kelvane
