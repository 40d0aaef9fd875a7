// kelvane-arc: lists, prints and fills the game's encrypted archives (save file, level
// archives, text adventures) with the archive password every archive is made with.
//
//   kelvane-arc list ARCHIVE          entry names, one a line
//   kelvane-arc cat ARCHIVE ENTRY     the entry as UTF-8 text
//   kelvane-arc add ARCHIVE FILE...   adds the files under their bare names, encrypted
//   kelvane-arc pack ARCHIVE FOLDER   packs a folder tree (a level: lvl.rec, A0\a.rec, ...)
//   kelvane-arc --help | --version

#include "common/archive.h"
#include "common/text_encoding.h"

#include <cstdio>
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
           "  kelvane-arc --help                show this help\n"
           "  kelvane-arc --version             show the version\n"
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

// Prints decoded text with every line ending (CR LF, LF or a lone CR) as one LF and a final line
// ending after the last line, as the game reads the entry into lines. A CR at the end of one
// piece waits to see whether an LF follows in the next.
class LinePrinter {
public:
    bool Print(std::string_view text)
    {
        out_.clear();
        size_t at = 0;
        if (afterCR_ && !text.empty() && text.front() == '\n')
            at = 1;
        while (at < text.size()) {
            const size_t cr = text.find('\r', at);
            const size_t end = cr == std::string_view::npos ? text.size() : cr;
            out_.append(text.data() + at, end - at);
            if (cr == std::string_view::npos)
                break;
            out_ += '\n';
            at = cr + 1;
            if (at < text.size() && text[at] == '\n')
                ++at;
        }
        if (!text.empty()) {
            afterCR_ = text.back() == '\r';
            openLine_ = text.back() != '\r' && text.back() != '\n';
        }
        return Write(out_);
    }
    bool Finish() { return !openLine_ || Write("\n"); }

private:
    static bool Write(std::string_view bytes)
    {
        return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size();
    }

    std::string out_;
    bool afterCR_ = false;
    bool openLine_ = false;
};

// Streams: the entry is decoded and printed piece by piece as it is extracted, so a large entry
// costs no more memory than a small one.
int Cat(const std::string& archive, const std::string& entry)
{
    kelvane::TextStreamDecoder decoder;
    LinePrinter printer;
    bool written = true;
    std::string error;
    const bool read = kelvane::StreamArchiveEntry(
        archive, entry,
        [&](std::string_view piece) {
            written = printer.Print(decoder.Feed(piece));
            if (!written)
                error = "the output cannot be written";
            return written;
        },
        &error);
    if (read)
        written = printer.Print(decoder.Finish()) && printer.Finish() && std::fflush(stdout) == 0;
    if (!read || !written)
        return Fail(read ? "the output cannot be written" : error);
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
    if (arguments.size() == 1 && arguments[0] == "--version") {
        std::cout << "kelvane-arc (Kelvane) " << KELVANE_VERSION << "\n";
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
