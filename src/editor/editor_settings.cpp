#include "editor/editor_settings.h"

#include "common/archive.h"
#include "editor/qt_text.h"

#include <QSettings>

namespace kelvane::editor {

void ApplyArchivePasswordSetting(const QSettings& settings)
{
    const QVariant value =
        settings.value(QString::fromLatin1(kArchivePasswordKey), ToQt(DefaultArchivePassword()));
    // An empty setting falls back to the built-in password (SetArchivePassword sees to that).
    SetArchivePassword(FromQt(value.toString()));
}

} // namespace kelvane::editor
