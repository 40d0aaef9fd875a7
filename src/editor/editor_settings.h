#pragma once
// The editor's settings (QSettings of the organisation "Kelvane", application "Quillery").

class QSettings;

namespace kelvane::editor {

// The key of the archive password; without it the built-in password is used.
inline constexpr const char* kArchivePasswordKey = "archive/password";

// Sets the password every ".kta" archive is read and written with from settings. The value is
// a secret and is never shown or logged.
void ApplyArchivePasswordSetting(const QSettings& settings);

} // namespace kelvane::editor
