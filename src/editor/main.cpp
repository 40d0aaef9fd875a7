// Quillery, the editor of Kelvane games: one main window holding a ".kta" text adventure and,
// in a second tab, an adventure level.

#include "editor/editor_settings.h"
#include "editor/main_form.h"
#include "editor/play_copies.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QSettings>
#include <QStandardPaths>
#include <cstdio>
#include <cstring>

namespace {

const char* const kUsage =
    "Usage: quillery [FILE.kta | LEVEL-FOLDER]\n"
    "\n"
    "Quillery edits the text adventures (.kta files) and the adventure levels (folders lvl/N\n"
    "holding lvl.rec) of a Kelvane game, and plays them while they are edited.\n"
    "\n"
    "  FILE.kta       opens the text adventure in the first tab\n"
    "  LEVEL-FOLDER   opens the level in the level tab\n"
    "  --help         shows this text and ends\n"
    "  --version      shows the version and ends\n"
    "\n"
    "Qt's own options (-platform NAME, -style NAME, ...) are accepted as well.\n"
    "The settings are kept in $XDG_CONFIG_HOME/kelvane/Quillery.conf (by default\n"
    "~/.config/kelvane/Quillery.conf).\n";

// --help and --version are answered before the toolkit starts, so they print and exit without
// a window, even where no display is reachable. 1: answered with success; 0: not asked.
int AnswerInformationOptions(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 1;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("quillery (Kelvane) %s\n", KELVANE_VERSION);
            return 1;
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (AnswerInformationOptions(argc, argv))
        return 0;

    QApplication application(argc, argv);
    QApplication::setOrganizationName(QString::fromLatin1(kelvane::editor::kSettingsOrganisation));
    QApplication::setApplicationName(QString::fromLatin1(kelvane::editor::kSettingsApplication));
    QApplication::setApplicationVersion(QStringLiteral(KELVANE_VERSION));
    // The desktop entry's name: a Wayland desktop ties the window to the entry by it.
    QGuiApplication::setDesktopFileName(QStringLiteral("io.kelvane.quillery"));
    // The installed icon theme's icon, else the one built into the program.
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("io.kelvane.quillery"),
                                                 QIcon(QStringLiteral(":/icons/io.kelvane.quillery.png"))));

    const QString moveProblem = kelvane::editor::MoveOldSettings(
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    if (!moveProblem.isEmpty())
        std::fprintf(stderr, "quillery: %s\n", qPrintable(moveProblem));

    // Copies of games played from an earlier run whose game has ended since.
    kelvane::editor::PlayCopies::RemoveStale(QDir::tempPath().toStdString());

    QSettings settings;
    kelvane::editor::ApplyArchivePasswordSetting(settings);

    kelvane::editor::TForm1 form(kelvane::editor::MakeQtUserPrompts(), &settings);
    form.show();
    // "quillery FILE", as the desktop opens a ".kta" file, or "quillery lvl/N"; what cannot be
    // read is explained and an empty document stays open.
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() > 1)
        form.OpenPath(arguments.at(1));
    return QApplication::exec();
}
