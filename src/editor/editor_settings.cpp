#include "editor/editor_settings.h"

#include "common/archive.h"
#include "editor/qt_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace kelvane::editor {

void ApplyArchivePasswordSetting(const QSettings& settings)
{
    const QVariant value =
        settings.value(QString::fromLatin1(kArchivePasswordKey), ToQt(DefaultArchivePassword()));
    // An empty setting falls back to the built-in password (SetArchivePassword sees to that).
    SetArchivePassword(FromQt(value.toString()));
}

QString MoveOldSettings(const QString& configHome)
{
    const QString fileName = QString::fromLatin1(kSettingsApplication) + QStringLiteral(".conf");
    const QString oldFolder = configHome + QStringLiteral("/Kelvane");
    const QString newFolder = configHome + QLatin1Char('/') + QString::fromLatin1(kSettingsOrganisation);
    const QString oldFile = oldFolder + QLatin1Char('/') + fileName;
    const QString newFile = newFolder + QLatin1Char('/') + fileName;
    // On a file system that ignores case both names are the same file: nothing to move.
    if (!QFileInfo::exists(oldFile) || QFileInfo::exists(newFile) ||
        QFileInfo(oldFile).canonicalFilePath() == QFileInfo(newFile).canonicalFilePath())
        return {};
    if (!QDir().mkpath(newFolder))
        return QStringLiteral("cannot make the settings folder ") + newFolder;
    if (!QFile::rename(oldFile, newFile))
        return QStringLiteral("cannot move the settings from ") + oldFile + QStringLiteral(" to ") + newFile;
    // The old folder goes only when nothing else lives in it.
    QDir().rmdir(oldFolder);
    return {};
}

} // namespace kelvane::editor
