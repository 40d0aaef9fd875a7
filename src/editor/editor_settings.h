#pragma once
// The editor's settings: QSettings of the organisation "kelvane", application "Quillery", so
// they lie in the same folder as the game's ("~/.config/kelvane/Quillery.conf").

#include <QString>

class QSettings;

namespace kelvane::editor {

// The key of the archive password; without it the built-in password is used.
inline constexpr const char* kArchivePasswordKey = "archive/password";
inline constexpr const char* kSettingsOrganisation = "kelvane";
inline constexpr const char* kSettingsApplication = "Quillery";

// Sets the password every ".kta" archive is read and written with from settings. The value is
// a secret and is never shown or logged.
void ApplyArchivePasswordSetting(const QSettings& settings);

// Earlier versions kept the settings in "Kelvane/Quillery.conf" below configHome (the user's
// configuration folder). Moves that file to "kelvane/Quillery.conf" once, when the new file
// does not exist yet, and removes the old folder when it is left empty. Returns what went
// wrong, or an empty text (also when there was nothing to move).
QString MoveOldSettings(const QString& configHome);

} // namespace kelvane::editor
