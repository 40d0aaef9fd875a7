#pragma once
// Archives for the damaged-input tables: made from named text entries, then truncated,
// encrypted with another password, or patched to declare a 2 GB entry.

#include "common/archive.h"
#include "fuzz_support.h"
#include "support/test_support.h"

#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace kelvane::testing {

using ArchiveEntries = std::vector<fuzz::BundleEntry>;

// Lines as the game's files store them (CR LF after each).
inline std::string CrLfLines(std::initializer_list<std::string> lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

// Replaces the first occurrence of from in the named text; a test whose change finds nothing
// to change fails, as it would test nothing.
inline void ReplaceOnce(std::map<std::string, std::string>& texts, const std::string& name,
                        const std::string& from, const std::string& to)
{
    std::string& text = texts.at(name);
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
}

enum class ArchiveDamage {
    None,
    Truncated,        // cut in the middle, as an interrupted copy leaves it
    WrongPassword,    // every entry encrypted with a password that is not the game's
    TwoGigabyteEntry, // the entry named damagedEntry declares 2 GB in both of its headers
};

// The central directory record of entry and its local header get the uncompressed size size.
inline void DeclareEntrySize(std::string& bytes, const std::string& entry, uint32_t size)
{
    for (size_t central = bytes.find("PK\x01\x02"); central != std::string::npos;
         central = bytes.find("PK\x01\x02", central + 4)) {
        const size_t nameLength = ReadLittleEndian(bytes, central + 28, 2);
        if (bytes.compare(central + 46, nameLength, entry) != 0)
            continue;
        PatchLittleEndian32(bytes, central + 24, size);
        PatchLittleEndian32(bytes, ReadLittleEndian(bytes, central + 42, 4) + 22, size);
        return;
    }
    throw std::runtime_error("no entry " + entry + " to patch");
}

inline void WriteDamagedArchive(const std::filesystem::path& path, const ArchiveEntries& entries,
                                ArchiveDamage damage, const std::string& damagedEntry = "")
{
    const std::string password = ArchivePassword();
    if (damage == ArchiveDamage::WrongPassword)
        SetArchivePassword("NotTheGamesPassword");
    fuzz::WriteEncryptedZip(path, entries);
    SetArchivePassword(password);

    std::string bytes = ReadFile(path);
    if (damage == ArchiveDamage::Truncated)
        bytes.resize(bytes.size() / 2);
    else if (damage == ArchiveDamage::TwoGigabyteEntry)
        DeclareEntrySize(bytes, damagedEntry, 0x80000000u);
    WriteFile(path, bytes);
}

} // namespace kelvane::testing
