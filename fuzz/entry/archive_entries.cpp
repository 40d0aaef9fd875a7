// Entry points for the encrypted archives and the two loaders that read them: level archives
// and text adventures.

#include "common/archive.h"
#include "common/fatal_error.h"
#include "common/files.h"
#include "fuzz_entries.h"
#include "fuzz_support.h"
#include "levelformat/level_files.h"
#include "textadventure/format/kta_file.h"
#include "textadventure/interpreter.h"

#include <map>

namespace kelvane::fuzz {

namespace fs = std::filesystem;

void ArchiveBytes(std::string_view data)
{
    // The input is written to disk as it is and never packed from a bundle, so the archive reader
    // sees every byte the fuzzer mutates, zip or not.
    const fs::path archive = ScratchFolder() / "archive.zip";
    WriteBytes(archive, data);
    const std::string name = archive.string();

    StringList entries;
    std::string error;
    // At most 16 listed names are tried, which bounds the work per input; when listing fails, the
    // two fixed names below are still read.
    if (ListArchive(name, entries, &error) && entries.size() > 16)
        entries.resize(16);
    // These two names are tried on every input, whether or not the archive lists them; the second
    // contains a backslash.
    entries.push_back("main");
    entries.push_back("A0\\a.rec");
    for (const std::string& entry : entries) {
        // A marker list: a read that fails must leave the caller's list untouched, so any change
        // to it is a failed property.
        StringList lines{"unchanged"};
        if (!ReadArchiveEntry(name, entry, lines, &error) && lines != StringList{"unchanged"})
            PropertyFailed("a failed read changed the list");
        // The callback ignores what it is handed; this call only checks that the load of this
        // entry completes without a fault.
        LoadFromArchive(name, entry, lines, [](const std::string&) {});
    }

    // Adding to a damaged archive either fails and leaves it as it was, or the entry is there.
    const fs::path file = ScratchFolder() / "added";
    // Written with CR LF line ends; the read-back below expects exactly the two lines, without
    // their ends and with no empty last line.
    WriteBytes(file, "[main]\r\nLevel=7\r\n");
    // A byte snapshot taken before the add, so a failed add can be compared against it.
    const std::string before = ReadBytes(archive);
    if (!AddToArchive(name, {file.string()}, &error)) {
        if (ReadBytes(archive) != before)
            PropertyFailed("a failed AddToArchive changed the archive: " + error);
        return;
    }
    StringList added;
    // The entry is looked up by the file's bare name, without its scratch folder.
    if (!ReadArchiveEntry(name, "added", added, &error) || added != StringList{"[main]", "Level=7"})
        PropertyFailed("the entry just added cannot be read back: " + error);
}

void LevelArchive(std::string_view data)
{
    // Turns the game's fatal errors into FatalError exceptions, so the catch below can treat them
    // as an expected end.
    InstallFatalErrorHandler();
    // Names of pictures and animation sets are checked against the game folder.
    SetGameFolder(ScratchFolder());
    const fs::path archive = ScratchFolder() / "lvl.arc";
    // Input starting with "PK" is written as is; any other input is packed from the bundle into an
    // encrypted zip.
    WriteArchiveInput(archive, data);
    try {
        LoadLevelRecord(kelvane::LevelArchive{archive.string()});
    } catch (const FatalError&) {
    } catch (const LoadError&) {
    }
}

void TextAdventureFile(std::string_view data)
{
    InstallFatalErrorHandler();
    TextAdventureDocument document;
    // A zip input goes through the archive layer; a bundle is handed straight to the reader, with
    // its entries already in plain text.
    if (IsZipBytes(data)) {
        const fs::path archive = ScratchFolder() / "fuzz.kta";
        WriteBytes(archive, data);
        TextAdventureLoadResult result = LoadTextAdventure(archive);
        if (result.status != TextAdventureLoadStatus::Loaded) {
            if (result.error.empty())
                PropertyFailed("a failed load says nothing about why");
            return;
        }
        document = std::move(result.document);
    } else {
        std::map<std::string, StringList> entries;
        for (BundleEntry& entry : ParseBundle(data)) {
            StringList lines;
            size_t start = 0;
            // The bundle joined the lines with CR LF; split them the same way.
            while (start < entry.bytes.size()) {
                // ParseBundle ends every line with CR LF and a line cannot hold LF, so each find
                // lands on such an end: "a\r\nb\r\n" gives {"a", "b"}, and an empty entry gives no
                // lines.
                const size_t end = entry.bytes.find("\r\n", start);
                lines.push_back(entry.bytes.substr(start, end - start));
                start = end + 2;
            }
            // Of two bundle entries with the same name, the later one is kept.
            entries[entry.name] = std::move(lines);
        }
        const KtaEntryReader reader = [&](const std::string& name, StringList& lines, std::string&) {
            const auto found = entries.find(name);
            if (found == entries.end())
                return false;
            lines = found->second;
            return true;
        };
        try {
            document = ReadTextAdventure(reader, "fuzz.kta");
        } catch (const LoadError&) {
            return;
        }
    }

    TTAInterpreter::CheckPlayable(document);
    // A document the writer can store reads back as it was.
    if (FindStorageProblem(document))
        return;
    std::map<std::string, StringList> written;
    for (KtaEntry& entry : WriteTextAdventure(document))
        written[entry.name] = std::move(entry.lines);
    const KtaEntryReader rereader = [&](const std::string& name, StringList& lines, std::string&) {
        const auto found = written.find(name);
        if (found == written.end())
            return false;
        lines = found->second;
        return true;
    };
    if (ReadTextAdventure(rereader, "rewritten.kta") != document)
        PropertyFailed("a stored document does not read back as it was");
}

} // namespace kelvane::fuzz
