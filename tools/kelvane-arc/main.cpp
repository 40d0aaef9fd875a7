// kelvane-arc: lists, prints and fills the game's encrypted archives (save file, level
// archives, text adventures) with the archive password every archive is made with.
//
//   kelvane-arc list ARCHIVE          entry names, one a line
//   kelvane-arc cat ARCHIVE ENTRY     the entry as UTF-8 text
//   kelvane-arc add ARCHIVE FILE...   adds the files under their bare names, encrypted
//   kelvane-arc pack ARCHIVE FOLDER   packs a folder tree (a level: lvl.rec, A0\a.rec, ...)

#include "common/archive.h"

#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int kFailure = 1;
constexpr int kBadArguments = 2;

void PrintUsage(std::ostream& out)
{
    out << "Usage:\n"
           "  kelvane-arc list ARCHIVE          list the entries of ARCHIVE\n"
           "  kelvane-arc cat ARCHIVE ENTRY     print the entry ENTRY of ARCHIVE as UTF-8 text\n"
           "  kelvane-arc add ARCHIVE FILE...   add the files, encrypted, under their bare names;\n"
           "                                    entries of the same name are replaced\n"
           "  kelvane-arc pack ARCHIVE FOLDER   pack every file below FOLDER, named by its path\n"
           "                                    inside it (a level's lvl.arc); replaces ARCHIVE\n"
           "ARCHIVE is created by add when it does not exist.\n";
}

int Fail(const std::string& reason)
{
    std::cerr << "kelvane-arc: " << reason << "\n";
    return kFailure;
}

int List(const std::string& archive)
{
    kelvane::StringList names;
    std::string error;
    if (!kelvane::ListArchive(archive, names, &error))
        return Fail(error);
    for (const std::string& name : names)
        std::cout << name << "\n";
    return 0;
}

int Cat(const std::string& archive, const std::string& entry)
{
    kelvane::StringList lines;
    std::string error;
    if (!kelvane::ReadArchiveEntry(archive, entry, lines, &error))
        return Fail(error);
    for (const std::string& line : lines)
        std::cout << line << "\n";
    return 0;
}

int Add(const std::string& archive, const std::vector<std::string>& files)
{
    std::string error;
    if (!kelvane::AddToArchive(archive, kelvane::StringList(files.begin(), files.end()), &error))
        return Fail(error);
    return 0;
}

int Pack(const std::string& archive, const std::string& folder)
{
    std::string error;
    if (!kelvane::PackFolder(archive, folder, &error))
        return Fail(error);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.size() == 1 && (arguments[0] == "--help" || arguments[0] == "-h")) {
        PrintUsage(std::cout);
        return 0;
    }
    const std::string_view command = arguments.empty() ? std::string_view() : std::string_view(arguments[0]);
    if (command == "list" && arguments.size() == 2)
        return List(arguments[1]);
    if (command == "cat" && arguments.size() == 3)
        return Cat(arguments[1], arguments[2]);
    if (command == "add" && arguments.size() >= 3)
        return Add(arguments[1], std::vector<std::string>(arguments.begin() + 2, arguments.end()));
    if (command == "pack" && arguments.size() == 3)
        return Pack(arguments[1], arguments[2]);

    if (command.empty())
        std::cerr << "kelvane-arc: no command given\n";
    else if (command != "list" && command != "cat" && command != "add" && command != "pack")
        std::cerr << "kelvane-arc: unknown command \"" << command << "\"\n";
    else
        std::cerr << "kelvane-arc: wrong number of arguments for \"" << command << "\"\n";
    PrintUsage(std::cerr);
    return kBadArguments;
}
