// Quillery, the text-adventure editor: one main window holding one ".kta" document.

#include "editor/editor_settings.h"
#include "editor/main_form.h"

#include <QApplication>
#include <QIcon>
#include <QSettings>
#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kUsage =
    "Usage: quillery [QT-OPTION...] [FILE]\n"
    "       quillery --help | --version\n"
    "  FILE        a text adventure (.kta) to open; one that cannot be read is explained and an\n"
    "              empty document stays open\n"
    "  QT-OPTION   an option of the Qt toolkit, such as -platform NAME or -style NAME\n"
    "  --help      show this help and exit\n"
    "  --version   show the version and exit\n";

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
    QApplication::setOrganizationName(QStringLiteral("Kelvane"));
    QApplication::setApplicationName(QStringLiteral("Quillery"));
    QApplication::setApplicationVersion(QStringLiteral(KELVANE_VERSION));
    // The desktop entry's name: a Wayland desktop ties the window to the entry by it.
    QGuiApplication::setDesktopFileName(QStringLiteral("io.kelvane.quillery"));
    // The installed icon theme's icon, else the one built into the program.
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("io.kelvane.quillery"),
                                                 QIcon(QStringLiteral(":/icons/io.kelvane.quillery.png"))));

    QSettings settings;
    kelvane::editor::ApplyArchivePasswordSetting(settings);

    kelvane::editor::TForm1 form(kelvane::editor::MakeQtUserPrompts(), &settings);
    form.show();
    // "quillery FILE", as the desktop opens a ".kta" file; a file that cannot be read is
    // explained and an empty document stays open.
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() > 1)
        form.OpenRecent(arguments.at(1));
    return QApplication::exec();
}
