#pragma once

#include "devices/vellinlite/vellinlite.h"
#include "devices/vellinlite/vellinliteprofile.h"
#include "sim/vellinlite/simvellinlite.h"
#include "tests/devices/drask/draskrig.h"

#include <QDateTime>

// The main window as the Vellin Lite sees it: the recording shell, with the settings window
// open or closed.
class VellinShell : public RecordingShell
{
public:
    quintptr settingsWindowId() override { return windowOpen ? 1 : 0; }
    bool windowOpen = true;
};

// A simulated Vellin Lite with its device object, on a fixed clock.
struct VellinRig : DraskDesignRig<SimVellinLite, VellinLite>
{
    explicit VellinRig(const std::function<void(SimVellinLite &)> &prepare = {})
        : DraskDesignRig(0xB40F, std::make_unique<SimVellinLite>(), [&prepare](SimVellinLite &s) {
            VellinLite::setClock([] { return QDateTime(QDate(2017, 2, 2), QTime(10, 26, 50)); });
            if (prepare)
                prepare(s);
        })
    {
    }
    ~VellinRig() { VellinLite::setClock({}); }

    // Writes a macro file into the program folder; returns its absolute path.
    QString macroFile(const QString &name, const QStringList &lines) const
    {
        const QString relative = QStringLiteral("Macro/VELLINLITE/") + name;
        QByteArray bytes("\xff\xfe", 2);
        for (const QString &line : lines) {
            const QString l = line + QStringLiteral("\r\n");
            bytes.append(reinterpret_cast<const char *>(l.utf16()), l.size() * 2);
        }
        folder.write(relative, bytes);
        return folder.filePath(relative);
    }
};

inline void deliverVellinEvent(VellinRig &rig, quint8 b1, quint8 b2, quint8 b3)
{
    deliverDesignEvent(rig, b1, b2, b3);
}

// A key definition as a 32-bit number.
inline QByteArray keyBytes(quint32 definition)
{
    QByteArray d(4, '\0');
    for (int i = 0; i < 4; ++i)
        d[i] = char((definition >> (24 - 8 * i)) & 0xFF);
    return d;
}
