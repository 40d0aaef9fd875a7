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

    kelvane::editor::ApplyArchivePasswordSetting(QSettings());

    kelvane::editor::TForm1 form(kelvane::editor::MakeQtUserPrompts());
    form.show();
    return QApplication::exec();
}
