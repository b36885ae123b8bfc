#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSslError>
#include <QString>
#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLibrary;
class QNetworkAccessManager;
class QNetworkReply;
class QTimer;
class QWindow;

// Host of an outside device-application library (device-table rows 0 to 2) for one connected
// device: loads the library from the program folder, shows its window on behalf of the main
// window, and carries its usage counters to the online statistics service and the answer back.
class TesmoDLL : public QObject
{
    Q_OBJECT
public:
    // lib: the row's library, a plain file name in the program folder (anything else loads nothing).
    TesmoDLL(QString lib, WId parentWindow, QString hidPath, QString modelName, quint16 vendorId, quint16 productId,
             QObject *parent = nullptr);
    ~TesmoDLL() override;

    QString hidPath() const { return path; }
    quint16 productId() const { return pid; }

    void openUI();
    void hideUI();
    void moveUI(int x, int y);
    void moveUI(QPoint mainWindowPosition) { moveUI(mainWindowPosition.x(), mainWindowPosition.y()); }
    void closeUI();
    bool isModified();
    void applyChanges();
    void updateFirmware(QString filePath);
    void setLanguage(int index);
    void setKeyMap(int index);
    void setLanguageFile(QString file, bool isAlignRight);

    void requestMouseStatistics();
    void requestKeyboardStatistics();
    void postStatistics(QByteArray body);
    // With a map: the statistics; without: the no-data form.
    void passStatistics(const std::optional<QVariantMap> &reply);

    // What happens to the library's window; tests put a recorder here. The native form wraps
    // the window id in a foreign QWindow.
    struct WindowControl
    {
        std::function<void(WId)> show;
        std::function<void(WId)> hide;
        std::function<void(WId, QRect)> move;
    };
    static void setWindowControl(std::optional<WindowControl> control);

    static constexpr int hostedWidth = 1024;
    static constexpr int hostedHeight = 690;
    static constexpr int statisticsIntervalMs = 180000;

private slots:
    void namAgonixFinished(QNetworkReply *reply);
    void namAgonixSslErrors(QNetworkReply *reply, const QList<QSslError> &errors);

public slots:
    void slotTimerAgonix();

private:
    template <typename F> F resolve(const char *name);
    void showWindow();

    std::unique_ptr<QLibrary> library;
    WId hostedWindow = 0;
    quint16 vid;
    quint16 pid;
    QNetworkAccessManager *network = nullptr;
    QNetworkReply *pendingReply = nullptr;
    QTimer *statisticsTimer = nullptr;
    std::unique_ptr<QWindow> foreignWindow;
    QString path;
};
