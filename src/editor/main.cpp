// Quillery, the text-adventure editor: one main window holding one ".kta" document.

#include "editor/editor_settings.h"
#include "editor/main_form.h"

#include <QApplication>
#include <QSettings>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Kelvane"));
    QApplication::setApplicationName(QStringLiteral("Quillery"));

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
