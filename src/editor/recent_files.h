#pragma once
// The files the author opened or saved last, newest first, for the File menu.

#include <QStringList>

class QSettings;

namespace kelvane::editor {

class RecentFiles {
public:
    static constexpr int kMaxFiles = 8;

    // settings is borrowed and must outlive this list; without settings the list lives only as
    // long as the window.
    explicit RecentFiles(QSettings* settings);

    const QStringList& Files() const { return files_; }
    // Moves file to the front (once only) and forgets the oldest beyond kMaxFiles.
    void Add(const QString& file);
    void Remove(const QString& file);

private:
    void Store();

    QSettings* settings_;
    QStringList files_;
};

} // namespace kelvane::editor
