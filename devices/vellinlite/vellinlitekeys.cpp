// The key-function catalogue of the Vellin Lite and the names of key definitions.
#include "devices/vellinlite/vellinlite.h"

#include "devices/drask/draskkeys.h"
#include "devices/vellinlite/vellinliteprofile.h"
#include "framework/macro.h"

#include <QFileInfo>

namespace {

using DraskKeys::definitionNumber;

struct Entry
{
    quint32 definition;
    const char *group; // translated apart and joined by ": "; null for none
    const char *item;
    const char *suffix; // untranslated, appended as it stands
};

// In the order the catalogue lists them.
constexpr Entry Catalogue[] = {
    {0x08000300, nullptr, QT_TRANSLATE_NOOP("VellinLite", "Profile Cycle"), nullptr},
    {0x08000200, nullptr, QT_TRANSLATE_NOOP("VellinLite", "Profile Up"), nullptr},
    {0x08000100, nullptr, QT_TRANSLATE_NOOP("VellinLite", "Profile Down"), nullptr},
    {0x08000400, nullptr, QT_TRANSLATE_NOOP("VellinLite", "Profile"), " 1"},
    {0x08000401, nullptr, QT_TRANSLATE_NOOP("VellinLite", "Profile"), " 2"},
    {0x08000402, nullptr, QT_TRANSLATE_NOOP("VellinLite", "Profile"), " 3"},
    {0x08000403, nullptr, QT_TRANSLATE_NOOP("VellinLite", "Profile"), " 4"},
    {0x08000404, nullptr, QT_TRANSLATE_NOOP("VellinLite", "Profile"), " 5"},
    {0x08000405, nullptr, QT_TRANSLATE_NOOP("VellinLite", "Profile"), " 6"},
    {0x07000300, nullptr, QT_TRANSLATE_NOOP("VellinLite", "DPI Cycle"), nullptr},
    {0x07000100, nullptr, QT_TRANSLATE_NOOP("VellinLite", "DPI Up"), nullptr},
    {0x07000200, nullptr, QT_TRANSLATE_NOOP("VellinLite", "DPI Down"), nullptr},
    {0x0D020000, nullptr, QT_TRANSLATE_NOOP("VellinLite", "Aim DPI"), ": 200"},
    {0x0D020100, nullptr, QT_TRANSLATE_NOOP("VellinLite", "Aim DPI"), ": 400"},
    {0x0D021400, nullptr, QT_TRANSLATE_NOOP("VellinLite", "Aim DPI"), ": 800"},
    {0x0D020400, nullptr, QT_TRANSLATE_NOOP("VellinLite", "Aim DPI"), ": 1600"},
    {0x0D022500, nullptr, QT_TRANSLATE_NOOP("VellinLite", "Aim DPI"), ": 3500"},
    {0x0D000C0C, nullptr, QT_TRANSLATE_NOOP("VellinLite", "Consecutive Attack"), nullptr},
    {0x0D013232, nullptr, QT_TRANSLATE_NOOP("VellinLite", "Sensitivity Tuning"), nullptr},
    {0x0100F000, QT_TRANSLATE_NOOP("VellinLite", "Mouse"), QT_TRANSLATE_NOOP("VellinLite", "Left Click"), nullptr},
    {0x0100F100, QT_TRANSLATE_NOOP("VellinLite", "Mouse"), QT_TRANSLATE_NOOP("VellinLite", "Right Click"), nullptr},
    {0x0100F200, QT_TRANSLATE_NOOP("VellinLite", "Mouse"), QT_TRANSLATE_NOOP("VellinLite", "Universal Scroll"), nullptr},
    {0x0AF01802, QT_TRANSLATE_NOOP("VellinLite", "Mouse"), QT_TRANSLATE_NOOP("VellinLite", "L-Double Click"), nullptr},
    {0x0AF01803, QT_TRANSLATE_NOOP("VellinLite", "Mouse"), QT_TRANSLATE_NOOP("VellinLite", "L-Triple Click"), nullptr},
    {0x0100F400, QT_TRANSLATE_NOOP("VellinLite", "Mouse"), QT_TRANSLATE_NOOP("VellinLite", "Forward"), nullptr},
    {0x0100F300, QT_TRANSLATE_NOOP("VellinLite", "Mouse"), QT_TRANSLATE_NOOP("VellinLite", "Backward"), nullptr},
    {0x0100F700, QT_TRANSLATE_NOOP("VellinLite", "Mouse"), QT_TRANSLATE_NOOP("VellinLite", "Scroll Up"), nullptr},
    {0x0100F800, QT_TRANSLATE_NOOP("VellinLite", "Mouse"), QT_TRANSLATE_NOOP("VellinLite", "Scroll Down"), nullptr},
    {0x0100F500, QT_TRANSLATE_NOOP("VellinLite", "Mouse"), QT_TRANSLATE_NOOP("VellinLite", "Tilt Left"), nullptr},
    {0x0100F600, QT_TRANSLATE_NOOP("VellinLite", "Mouse"), QT_TRANSLATE_NOOP("VellinLite", "Tilt Right"), nullptr},
    {0x06000100, QT_TRANSLATE_NOOP("VellinLite", "Launch"), QT_TRANSLATE_NOOP("VellinLite", "Run Application or File"), nullptr},
    {0x06000200, QT_TRANSLATE_NOOP("VellinLite", "Launch"), QT_TRANSLATE_NOOP("VellinLite", "Website"), nullptr},
    {0x06000300, QT_TRANSLATE_NOOP("VellinLite", "Launch"), QT_TRANSLATE_NOOP("VellinLite", "Open Folder"), nullptr},
    {0x060000FC, QT_TRANSLATE_NOOP("VellinLite", "Media"), QT_TRANSLATE_NOOP("VellinLite", "Open Media Player"), nullptr},
    {0x06000400, QT_TRANSLATE_NOOP("VellinLite", "Media"), QT_TRANSLATE_NOOP("VellinLite", "Open Other Player"), nullptr},
    {0x0300CD00, QT_TRANSLATE_NOOP("VellinLite", "Media"), QT_TRANSLATE_NOOP("VellinLite", "Play/Pause"), nullptr},
    {0x0300B700, QT_TRANSLATE_NOOP("VellinLite", "Media"), QT_TRANSLATE_NOOP("VellinLite", "Stop"), nullptr},
    {0x0300B600, QT_TRANSLATE_NOOP("VellinLite", "Media"), QT_TRANSLATE_NOOP("VellinLite", "Previous Track"), nullptr},
    {0x0300B500, QT_TRANSLATE_NOOP("VellinLite", "Media"), QT_TRANSLATE_NOOP("VellinLite", "Next Track"), nullptr},
    {0x0300E900, QT_TRANSLATE_NOOP("VellinLite", "Media"), QT_TRANSLATE_NOOP("VellinLite", "Volume Up"), nullptr},
    {0x0300EA00, QT_TRANSLATE_NOOP("VellinLite", "Media"), QT_TRANSLATE_NOOP("VellinLite", "Volume Down"), nullptr},
    {0x0300E200, QT_TRANSLATE_NOOP("VellinLite", "Media"), QT_TRANSLATE_NOOP("VellinLite", "Mute"), nullptr},
    {0x0000E300, QT_TRANSLATE_NOOP("VellinLite", "Win"), QT_TRANSLATE_NOOP("VellinLite", "Windows Key"), nullptr},
    {0x00080700, QT_TRANSLATE_NOOP("VellinLite", "Win"), QT_TRANSLATE_NOOP("VellinLite", "Show/Hide Desktop"), nullptr},
    {0x03009201, QT_TRANSLATE_NOOP("VellinLite", "Win"), QT_TRANSLATE_NOOP("VellinLite", "Calculator"), nullptr},
    {0x00080900, QT_TRANSLATE_NOOP("VellinLite", "Win"), QT_TRANSLATE_NOOP("VellinLite", "Search"), nullptr},
    {0x00081500, QT_TRANSLATE_NOOP("VellinLite", "Win"), QT_TRANSLATE_NOOP("VellinLite", "Run"), nullptr},
    {0x03009401, QT_TRANSLATE_NOOP("VellinLite", "Win"), QT_TRANSLATE_NOOP("VellinLite", "My Computer"), nullptr},
    {0x00085700, QT_TRANSLATE_NOOP("VellinLite", "Win"), QT_TRANSLATE_NOOP("VellinLite", "Magnifier zoom in"), nullptr},
    {0x00085600, QT_TRANSLATE_NOOP("VellinLite", "Win"), QT_TRANSLATE_NOOP("VellinLite", "Magnifier zoom out"), nullptr},
    {0x02000100, QT_TRANSLATE_NOOP("VellinLite", "Win"), QT_TRANSLATE_NOOP("VellinLite", "Shut Down"), nullptr},
    {0x060000FB, QT_TRANSLATE_NOOP("VellinLite", "Win"), QT_TRANSLATE_NOOP("VellinLite", "Restart"), nullptr},
    {0x02000200, QT_TRANSLATE_NOOP("VellinLite", "Win"), QT_TRANSLATE_NOOP("VellinLite", "Standby"), nullptr},
    {0x00011300, QT_TRANSLATE_NOOP("VellinLite", "PPT"), QT_TRANSLATE_NOOP("VellinLite", "Draw a Line"), nullptr},
    {0x00003E00, QT_TRANSLATE_NOOP("VellinLite", "PPT"), QT_TRANSLATE_NOOP("VellinLite", "Play"), nullptr},
    {0x00023E00, QT_TRANSLATE_NOOP("VellinLite", "PPT"), QT_TRANSLATE_NOOP("VellinLite", "Full Screen"), nullptr},
    {0x00042B00, QT_TRANSLATE_NOOP("VellinLite", "PPT"), QT_TRANSLATE_NOOP("VellinLite", "Alt + Tab"), nullptr},
    {0x00052B00, QT_TRANSLATE_NOOP("VellinLite", "PPT"), QT_TRANSLATE_NOOP("VellinLite", "Ctrl + Alt + Tab"), nullptr},
    {0x00004B00, QT_TRANSLATE_NOOP("VellinLite", "PPT"), QT_TRANSLATE_NOOP("VellinLite", "Page Up"), nullptr},
    {0x00004E00, QT_TRANSLATE_NOOP("VellinLite", "PPT"), QT_TRANSLATE_NOOP("VellinLite", "Page Down"), nullptr},
    {0x060000FD, QT_TRANSLATE_NOOP("VellinLite", "Skype"), QT_TRANSLATE_NOOP("VellinLite", "Open Skype"), nullptr},
    {0x00044B00, QT_TRANSLATE_NOOP("VellinLite", "Skype"), QT_TRANSLATE_NOOP("VellinLite", "Answer Call"), nullptr},
    {0x00044E00, QT_TRANSLATE_NOOP("VellinLite", "Skype"), QT_TRANSLATE_NOOP("VellinLite", "Hang Up"), nullptr},
    {0x060000FA, nullptr, QT_TRANSLATE_NOOP("VellinLite", "On-The-Fly Record"), nullptr},
    {0x060000FE, nullptr, QT_TRANSLATE_NOOP("VellinLite", "Blueprint"), nullptr},
    {0x060000FF, nullptr, QT_TRANSLATE_NOOP("VellinLite", "Call KELM"), nullptr},
    {0x0C000072, nullptr, QT_TRANSLATE_NOOP("VellinLite", "KELM Download"), nullptr},
};

} // namespace

void VellinLite::buildKeyFunctionNames()
{
    functionNames.clear();
    for (const Entry &e : Catalogue) {
        QString name = e.group ? tr(e.group) + QStringLiteral(": ") + tr(e.item) : tr(e.item);
        if (e.suffix)
            name += QLatin1String(e.suffix);
        functionNames.insert(e.definition, name);
    }
}

QString VellinLite::keyFunctionName(quint32 definition, int key) const
{
    if (definition >= 0x06000100 && definition <= 0x06FFFFFF)
        definition &= 0xFFFFFF00;
    const QString named = functionNames.value(definition);
    if (!named.isEmpty())
        return named;
    if (definition == 0)
        return tr("Disable");
    const quint8 kind = quint8(definition >> 24);
    if (kind == DraskKeys::KeyboardKey)
        return DraskKeys::keyCombinationText(definition);
    if (kind == DraskKeys::MacroKey) {
        VellinLiteProfile *p = currentProfile();
        const int block = int((definition >> 8) & 0xFF) - 1;
        if (p && block >= 0 && block < VellinLiteProfile::MacroBlocks) {
            const QByteArray bytes = p->macroBlock(block);
            const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
            if (Macro::isZoomInMacro(data))
                return tr("Win") + QStringLiteral(": ") + tr("Zoom In");
            if (Macro::isZoomOutMacro(data))
                return tr("Win") + QStringLiteral(": ") + tr("Zoom Out");
            if (Macro::isDownloadMacro(data) || Macro::isLegacyDownloadMacro(data))
                return tr("KELM Download");
        }
        const QStringList arguments = p ? p->keyArguments(key) : QStringList();
        if (arguments.isEmpty())
            return tr("Macro");
        const QString file = QFileInfo(arguments.first()).fileName();
        return tr("Macro") + QStringLiteral(": ") + file.section(QLatin1Char('.'), 0, 0);
    }
    return tr("Disable");
}
