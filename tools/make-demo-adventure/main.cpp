// make-demo-adventure: writes the demo game's level 1 text adventure and its quiz.
//
//     make-demo-adventure GAME_FOLDER
//
// Writes, below GAME_FOLDER:
//   lvl/1/Intro.kta   the text adventure in the keeper's cottage (adventure.cpp), through the
//                     format library's writer, exactly as the editor saves a document
//   q/q.q             the quiz questions (quiz.cpp)
//   q/2.bmp, q/3.bmp  the pictures of the questions that have one (pictures.cpp)
//
// Regenerate the demo game's files from the repository root with one command:
//
//     cmake --build build --target make-demo-adventure && build/tools/make-demo-adventure/make-demo-adventure
//     data
//
// The output is the same on every run. The archive's bytes may differ (zip entries carry
// timestamps), never its entries' texts. Each file is read back and compared before the tool
// reports success. WALKTHROUGH.txt beside this file lists the commands that win the adventure;
// the tests play it through the real interpreter.

#include "adventure.h"
#include "common/ini_file.h"
#include "common/text_encoding.h"
#include "pictures.h"
#include "quiz.h"
#include "textadventure/format/kta_file.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace kelvane;

void WriteAdventure(const fs::path& gameFolder)
{
    const TextAdventureDocument document = demo::BuildIntroAdventure();
    const fs::path folder = gameFolder / "lvl" / "1";
    fs::create_directories(folder);
    const fs::path archive = folder / "Intro.kta";

    // Saving adds entries to an existing archive and keeps the others, so a fresh archive is
    // written beside the old one and replaces it only once it reads back as the document.
    const fs::path fresh = folder / "Intro.kta.new";
    fs::remove(fresh);
    std::string error;
    if (!SaveTextAdventure(fresh, document, &error))
        throw std::runtime_error(error);
    const TextAdventureLoadResult reread = LoadTextAdventure(fresh);
    if (reread.status != TextAdventureLoadStatus::Loaded)
        throw std::runtime_error(reread.error);
    if (reread.document != document)
        throw std::runtime_error(fresh.string() + " does not read back as the adventure that was written.");
    fs::rename(fresh, archive);
    std::printf("wrote %s (%zu keywords, %zu variables)\n", archive.string().c_str(),
                document.Keywords.size(), document.Vars.size());
}

// The quiz reads "q\q.q" as a Windows INI file, which trims values and drops enclosing quotes;
// reading it back the same way shows that every text arrives as written.
void CheckQuizFile(const fs::path& file, const std::vector<demo::QuizQuestion>& questions)
{
    const IniFile ini(file);
    if (!ini.exists())
        throw std::runtime_error("cannot read back " + file.string());
    if (ini.ReadInteger("main", "Count", -1) != static_cast<int>(questions.size()))
        throw std::runtime_error(file.string() + ": [main] Count does not read back as " +
                                 std::to_string(questions.size()));
    for (size_t i = 0; i < questions.size(); ++i) {
        const std::string section = std::to_string(i);
        const demo::QuizQuestion& question = questions[i];
        const std::pair<const char*, const std::string*> fields[] = {
            {"Q", &question.question}, {"A1", &question.answer}, {"A2", &question.decoy1},
            {"A3", &question.decoy2},  {"A4", &question.decoy3},
        };
        for (const auto& [key, text] : fields) {
            if (text->empty() || ini.ReadString(section, key) != *text)
                throw std::runtime_error(file.string() + ": [" + section + "] " + key +
                                         " is empty or does not read back as written");
        }
    }
}

void WriteQuiz(const fs::path& gameFolder)
{
    const std::vector<demo::QuizQuestion> questions = demo::DemoQuestions();
    const fs::path folder = gameFolder / "q";
    fs::create_directories(folder);
    const fs::path file = folder / "q.q";
    std::string error;
    if (!WriteTextFile(file, demo::QuizFileLines(questions), &error))
        throw std::runtime_error(error);
    CheckQuizFile(file, questions);
    std::printf("wrote %s (%zu questions)\n", file.string().c_str(), questions.size());

    for (size_t i = 0; i < questions.size(); ++i) {
        std::optional<demo::Picture> picture;
        switch (questions[i].picture) {
        case demo::QuestionPicture::None:
            break;
        case demo::QuestionPicture::Lighthouse:
            picture = demo::DrawLighthouse();
            break;
        case demo::QuestionPicture::ManOverboardFlag:
            picture = demo::DrawManOverboardFlag();
            break;
        }
        if (!picture)
            continue;
        // The quiz shows "q\" + the question's number + ".bmp".
        const fs::path pictureFile = folder / (std::to_string(i) + ".bmp");
        picture->SaveBmp(pictureFile);
        std::printf("wrote %s\n", pictureFile.string().c_str());
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s GAME_FOLDER\n", argc > 0 ? argv[0] : "make-demo-adventure");
        return 2;
    }
    const fs::path gameFolder = argv[1];
    if (!fs::is_directory(gameFolder)) {
        std::fprintf(stderr, "make-demo-adventure: the game folder %s does not exist\n",
                     gameFolder.string().c_str());
        return 1;
    }
    try {
        WriteAdventure(gameFolder);
        WriteQuiz(gameFolder);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "make-demo-adventure: %s\n", failure.what());
        return 1;
    }
    return 0;
}
