#pragma once
// The temporary copies of a game that "Play from Here" plays (each tens of megabytes). A copy
// goes as soon as its game has ended; copies left by an editor that ended first (or crashed)
// go at the next start.

#include <QObject>
#include <QTimer>
#include <filesystem>
#include <vector>

namespace kelvane::editor {

// The name every play copy's folder starts with, below the temporary folder.
inline constexpr const char* kPlayCopyPrefix = "quillery-play-";

class PlayCopies : public QObject {
    Q_OBJECT

public:
    explicit PlayCopies(QObject* parent = nullptr);
    ~PlayCopies() override;

    // The game started in copy as process pid: the copy goes once that process has ended.
    void Started(const std::filesystem::path& copy, qint64 pid);
    // The copies still watched, whose game still runs.
    std::vector<std::filesystem::path> Watched() const;
    // Removes the copies of ended games now (the timer does so every second).
    void RemoveEnded();

    // Removes the play copies below tempFolder whose game is no longer running; returns how
    // many went. A copy whose game still runs, or that is not yet marked with its game (being
    // made right now), stays.
    static int RemoveStale(const std::filesystem::path& tempFolder);

private:
    struct Copy {
        std::filesystem::path folder;
        qint64 pid = 0;
    };
    std::vector<Copy> copies_;
    QTimer timer_;
};

} // namespace kelvane::editor
