#pragma once

#include <QDialog>
#include <QIcon>
#include <QString>

#include <memory>

class HeadsetKeyWatcher;
class MessageEndpoint;
class QListWidget;
struct WindowMessage;

// Hidrex's window: the log of headset events, and the endpoint Kelm and the Kaptel layer post
// their messages to.
class CHidrexDlg : public QDialog
{
    Q_OBJECT
public:
    static const QString caption;
    static const QString endpointClass;

    // The command line after the program name; "-show" runs the window invisibly.
    explicit CHidrexDlg(const QString &commandLine, QWidget *parent = nullptr);
    ~CHidrexDlg() override;

    QListWidget *logList() const { return log; }
    HeadsetKeyWatcher *watcher() const { return keyWatcher.get(); }
    MessageEndpoint *endpoint() const { return messageEndpoint; }
    // Sized to nothing and kept off the task bar, as "-show" asks.
    bool runsInvisibly() const { return invisible; }

    // A line as the log shows it: at most 255 characters.
    static QString logText(const QString &text);

private:
    void OnInitDialog(const QString &commandLine);
    void OnDestroy();
    bool handleMessage(const WindowMessage &message);
    void addLog(const QString &text);
    void placeControls();

    QListWidget *log = nullptr;
    QIcon appIcon;
    MessageEndpoint *messageEndpoint = nullptr;
    std::unique_ptr<HeadsetKeyWatcher> keyWatcher;
    bool invisible = false;
};
