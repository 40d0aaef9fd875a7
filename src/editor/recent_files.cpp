/*
 * Keeps a newest-first list of file paths, capped at kMaxFiles, and writes it back to the settings
 * after every change; with no settings, the list lives only in memory. Paths are stored in one
 * canonical spelling so that duplicates collapse.
 */
#include "editor/recent_files.h"

#include <QFileInfo>
#include <QSettings>

namespace kelvane::editor {

namespace {

const QString kRecentFilesKey = QStringLiteral("recentFiles");

// One file, one name: the same file opened through two spellings of its path is listed once.
QString Canonical(const QString& file)
{
    const QString canonical = QFileInfo(file).canonicalFilePath();
    // canonicalFilePath is empty for a file that does not exist, so a missing file still gets an
    // absolute name.
    return canonical.isEmpty() ? QFileInfo(file).absoluteFilePath() : canonical;
}

} // namespace

RecentFiles::RecentFiles(QSettings* settings) : settings_(settings)
{
    if (settings_ != nullptr)
        files_ = settings_->value(kRecentFilesKey).toStringList().mid(0, kMaxFiles);
}

void RecentFiles::Add(const QString& file)
{
    const QString name = Canonical(file);
    files_.removeAll(name);
    files_.prepend(name);
    while (files_.size() > kMaxFiles)
        files_.removeLast();
    Store();
}

void RecentFiles::Remove(const QString& file)
{
    files_.removeAll(file);
    // Both spellings are removed, since the caller may pass the path as stored or in another form.
    files_.removeAll(Canonical(file));
    Store();
}

void RecentFiles::Store()
{
    if (settings_ != nullptr)
        settings_->setValue(kRecentFilesKey, files_);
}

} // namespace kelvane::editor
